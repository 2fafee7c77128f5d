#include "app/window_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

#include <time.h>

#include "app/app_icon.h"
#include "app/game_runtime.h"
#include "app/headless_runner.h"
#include "engine/core/log.h"
#include "engine/core/startup_trace.h"
#include "engine/input/haptics.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/platform/compose_table_skip.h"
#include "engine/platform/screen.h"
#include "engine/platform/sdl_rumble.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "engine/render/screen_capture.h"
#include "engine/ui/ui_system.h"

namespace {

using Clock = std::chrono::steady_clock;

// SDL falls back to an off-screen video driver when there is no display server, which would
// "open" a window nobody sees. On desktop Linux a display means an X or Wayland server; an
// explicitly chosen SDL video driver is taken at its word.
bool displayAvailable(std::string& why) {
#if defined(__linux__) && !defined(__ANDROID__)
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return true;
    why = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
#else
    (void)why;
    return true;
#endif
}

void followWindowSize(int w, int h) {
    eng::Screen::setSize(w, h);
    eng::Screen::setOrientation(h > w ? eng::ScreenOrientation::Portrait
                                      : eng::ScreenOrientation::LandscapeLeft);
}

// Holds the frame rate the game asks for (60 by default) by sleeping until each frame's
// deadline. The deadlines advance by whole periods, so the average rate stays on target; a
// frame that overruns starts a new schedule rather than a burst of catch-up frames.
// While the screen stands still the wait can end early on input (`wake`), so a press is
// answered at once; such an early frame keeps the deadline it came before.
class FramePacer {
  public:
    void wait(int targetFps, eng::Window* wake = nullptr) {
        int fps = targetFps > 0 ? targetFps : 60;
        auto period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        auto now = Clock::now();
        if (fps != fps_ || next_ + period < now) next_ = now;
        fps_ = fps;
        if (next_ <= now) next_ += period;
        if (next_ <= now) return;
        if (!wake) {
            std::this_thread::sleep_until(next_);
            return;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next_ - now).count();
        // SDL waits in whole milliseconds; the rest is slept.
        if (left > 0 && wake->waitForEvent(static_cast<int>(left))) return;
        if (!wake->waitForEvent(0)) std::this_thread::sleep_until(next_);
    }

  private:
    int fps_ = 0;
    Clock::time_point next_ = Clock::now();
};

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Input from the player (not window housekeeping such as focus or exposure).
bool isInput(eng::WindowEventType t) {
    using T = eng::WindowEventType;
    switch (t) {
        case T::KeyDown:
        case T::KeyUp:
        case T::MouseDown:
        case T::MouseUp:
        case T::MouseMove:
        case T::TouchDown:
        case T::TouchMove:
        case T::TouchUp:
        case T::ControllerButtonDown:
        case T::ControllerButtonUp:
        case T::ControllerAxis:
            return true;
        default:
            return false;
    }
}

// Input still held counts as use: a key, a button, a finger, a stick or trigger off centre (a
// throttle held down sends no events, yet the player is riding).
bool inputHeld() {
    return eng::Input::anyKey() || eng::Input::touchCount() > 0 ||
           eng::Input::getAxisRaw("Horizontal") != 0 || eng::Input::getAxisRaw("Vertical") != 0;
}

// How long without input before motion in the scene alone is shown at the idle rate, and
// that rate's period (2 frames a second).
constexpr auto kIdleAfter = std::chrono::seconds(2);
constexpr auto kIdleScenePeriod = std::chrono::milliseconds(500);
// Once, on top of that, neither the cameras nor the interface have changed for as long, the
// window rests: the game runs at most kRestingFps frames a second (game time keeps its pace,
// each frame a longer step; the sound queue, sized by the frame's step, stays short enough
// for a press's sound to follow quickly), and what it would show is prepared and compared
// only every kRestingLookPeriod (a change the game makes on its own is seen within it).
// Input ends the rest at once: the wait for the next frame ends on the event.
constexpr int kRestingFps = 30;
constexpr auto kRestingLookPeriod = std::chrono::milliseconds(100);

}  // namespace

// The game in a window, in real time. With --shot the frames instead advance by 1/fps of
// simulated time, as in headless runs, so the picture at game time T is the same on a slow
// machine as on a fast one; the program ends once the shot is written. --uncapped also runs on
// simulated time, drawing and presenting every frame as fast as the machine can, and prints
// the frame rate when the window closes (a ride scripted with --script is the same ride on
// any machine).
int runWindowed(const Options& options) {
    const auto launched = Clock::now();
    eng::StartupTrace::setEnabled(options.traceStartup);
    eng::WindowConfig cfg;
    cfg.title = "Trialbike";
    cfg.width = options.windowW;
    cfg.height = options.windowH;
    cfg.fullscreen = options.fullscreen;
    cfg.resizable = true;
    // Uncapped frames are not held to the display's pace either.
    cfg.vsync = !options.uncapped;
    std::string error;
    // SDL's X11 start opens an input method, which parses the Compose table; nothing in the
    // game reads composed text. Held until the loader thread has been joined (it reads the
    // environment too), and declared before the runtime so that it also outlives the join on
    // the ways out.
    std::optional<eng::ComposeTableSkip> composeSkip;
    std::unique_ptr<eng::Window> window;
    GameRuntime rt;
    if (displayAvailable(error)) {
        composeSkip.emplace();
        // Opening the window and its GL context is mostly the driver's loading; the game's
        // own preparation runs beside it.
        rt.prepare(options);
        window = eng::Window::open(cfg, &error);
    }
    if (!window) {
        std::fprintf(
            stderr,
            "trialbike: cannot open a window (%s); use --headless to run without a display\n",
            error.c_str());
        return 2;
    }
    const auto windowOpen = Clock::now();
    std::vector<ScriptEvent> script;
    if (!options.scriptFile.empty()) {
        auto parsed = loadScript(options.scriptFile, &error);
        if (!parsed) {
            std::fprintf(stderr, "trialbike: %s\n", error.c_str());
            return 2;
        }
        script = std::move(*parsed);
    }
    Options o = options;
    o.mode = Options::Mode::Play;
    o.screenW = window->width();
    o.screenH = window->height();
    if (o.orientation.empty()) o.orientation = o.screenH > o.screenW ? "portrait" : "landscape";
    if (!rt.start(o, &error)) {
        std::fprintf(stderr, "trialbike: %s\n", error.c_str());
        return 2;
    }
    composeSkip.reset();
    followWindowSize(window->width(), window->height());
    window->setTitle(eng::Application::productName());
    constexpr int kIconSize = 64;
    if (!window->setIcon(kIconSize, appIconPixels(kIconSize)))
        eng::Log::warning("The window icon could not be set");
    const auto gameStarted = Clock::now();

    HeadlessRunner scripted(rt);  // feeds the script's events; the loop below runs the frames
    scripted.setScript(std::move(script));
    const bool shot = options.shotTime >= 0 && !options.shotFile.empty();
    const bool uncapped = options.uncapped;
    // Frames on simulated time: the same game whatever the machine's speed.
    const bool simulated = shot || uncapped;
    const double fixedDt = 1.0 / std::max(1, options.fps);
    bool shotRequested = false;
    eng::SdlInput input;
    // Vibration pulses rumble the connected game controllers while the window runs.
    eng::SdlRumble rumble;
    struct HapticsOff {
        ~HapticsOff() { eng::Haptics::setDevice({}); }
    } hapticsOff;  // before the rumble goes, on every way out
    if (rumble.available())
        eng::Haptics::setDevice([&rumble](int64_t ms) { return rumble.pulse(ms); });
    // A frame that looks the same as the one on screen is neither drawn nor presented; the
    // game itself still runs every frame, so timers, tweens and input keep their timing.
    auto* render = dynamic_cast<eng::RenderSystem*>(rt.system("render"));
    // Uncapped, every frame is drawn and presented, so the rate counts whole frames.
    if (render) render->setSkipUnchangedFrames(!uncapped);
    FramePacer pacer;
    std::vector<eng::WindowEvent> events;
    auto last = Clock::now();
    const auto started = last;
    auto lastInput = last, lastPresent = last, lastViewChange = last, lastLook = last;
    double swapAverageMs = 0;
    long presented = 0, frames = 0;
    // The uncapped rate is taken from the end of the first frame, which compiles shaders.
    Clock::time_point firstFrameEnd{};
    double firstFrameCpu = 0;
    while (true) {
        events.clear();
        bool open = window->pollEvents(events);
        bool toggleFullscreen = false;
        for (const eng::WindowEvent& e : events) {
            if (isInput(e.type)) lastInput = Clock::now();
            if (e.type == eng::WindowEventType::Resize) followWindowSize(e.width, e.height);
            // What the window showed may be gone: the next frame is drawn whatever it holds.
            if (e.type == eng::WindowEventType::Resize || e.type == eng::WindowEventType::Expose ||
                e.type == eng::WindowEventType::Restore) {
                if (render) render->invalidate();
            }
            // F11 switches between the window and the full screen, as desktop programs do.
            if (e.type == eng::WindowEventType::KeyDown && e.key == "F11") toggleFullscreen = true;
        }
        if (toggleFullscreen) {
            window->setFullscreen(!window->fullscreen());
            followWindowSize(window->width(), window->height());
        }
        input.feed(events);
        if (eng::UISystem* ui = eng::UISystem::current())
            ui->events().setMousePosition(input.mousePosition());
        if (!open || eng::Application::isQuitRequested()) break;

        int rw = 0, rh = 0;
        bool full = false;
        if (eng::Screen::takeResolutionRequest(rw, rh, full)) {
            if (full != window->fullscreen()) window->setFullscreen(full);
            if (!full) window->setSize(rw, rh);
            followWindowSize(window->width(), window->height());
        }

        auto now = Clock::now();
        double dt = simulated ? fixedDt : std::chrono::duration<double>(now - last).count();
        last = now;
        // The capture is asked for before the frame that reaches game time T and is written
        // once that frame has been drawn. A paused game (time scale 0) never gets there; it is
        // taken when T seconds of unscaled time have passed instead.
        const auto& time = rt.engine().time();
        double unscaledStep = std::min<double>(dt, time.maximumDeltaTime);
        bool reached = time.time + unscaledStep * time.timeScale >= options.shotTime - 1e-9;
        bool paused =
            time.timeScale == 0.f && time.unscaledTime + unscaledStep >= options.shotTime - 1e-9;
        if (shot && !shotRequested && (reached || paused)) {
            eng::ScreenCapture::captureScreenshot(options.shotFile, options.shotScale);
            shotRequested = true;
        }
        scripted.deliverDue(time.realtimeSinceStartup + dt);
        // Left alone for a while, a screen whose only motion is in the scene behind still
        // cameras (sails turning, clouds drifting on a menu) is shown at a lower rate; any
        // input, any change to the interface or a moving camera brings the full rate back.
        if (inputHeld()) lastInput = now;
        bool looked = true, resting = false;
        if (render) {
            const bool idle = !simulated && now - lastInput >= kIdleAfter;
            resting = idle && now - lastViewChange >= kIdleAfter;
            looked = !resting || now - lastLook >= kRestingLookPeriod;
            render->holdSceneOnlyFrames(idle && now - lastPresent < kIdleScenePeriod);
            render->skipLooking(!looked);
        }
        if (eng::UISystem* ui = eng::UISystem::current()) ui->holdLayout(!looked);
        std::optional<eng::StartupTrace::Span> firstFrame;
        if (presented == 0) firstFrame.emplace("first frame");
        rt.frame(dt);
        firstFrame.reset();
        ++frames;
        const bool drew = !render || render->drewLastFrame() || presented == 0;
        if (looked) lastLook = now;
        if (render && render->lastChange() == eng::RenderSystem::Change::View) {
            lastViewChange = now;
            resting = false;
        }
        auto swapStart = Clock::now();
        if (drew) window->swapBuffers();
        auto swapEnd = Clock::now();
        double swapMs = std::chrono::duration<double, std::milli>(swapEnd - swapStart).count();
        if (drew) {
            swapAverageMs = swapAverageMs * 0.9 + swapMs * 0.1;
            ++presented;
            lastPresent = swapEnd;
        }
        if (frames == 1) {
            firstFrameEnd = swapEnd;
            firstFrameCpu = threadCpuSeconds();
        }
        if (drew && presented == 1) {
            // Start-up time as the player sees it; the steady-clock reading lets a parent
            // process add the time before main (bench/game_bench.cpp does).
            auto ms = [](Clock::time_point a, Clock::time_point b) {
                return std::chrono::duration<double, std::milli>(b - a).count();
            };
            char line[256];
            std::snprintf(line, sizeof line,
                          "First frame presented in %.1f ms (window %.1f, game start %.1f, "
                          "first frame %.1f, swap %.1f ms; steady clock %.6f s)",
                          ms(launched, swapEnd), ms(launched, windowOpen),
                          ms(windowOpen, gameStarted), ms(gameStarted, swapStart), swapMs,
                          std::chrono::duration<double>(swapEnd.time_since_epoch()).count());
            eng::Log::info(line);
            if (eng::StartupTrace::enabled()) {
                eng::StartupTrace::report(launched);
                eng::StartupTrace::setEnabled(false);
            }
        }
        if (shotRequested) {
            const auto& h = eng::ScreenCapture::history();
            bool ok = !h.empty() && h.back().written;
            if (ok)
                std::printf("trialbike: screenshot %s\n", h.back().path.c_str());
            else
                std::fprintf(stderr, "trialbike: screenshot failed: %s\n",
                             h.empty() ? "not taken" : h.back().error.c_str());
            input.releaseAll();
            rt.shutdown();
            return ok ? 0 : 1;
        }
        if (eng::Application::isQuitRequested()) break;
        if (options.frames && frames >= *options.frames) break;
        if (simulated) continue;  // as fast as the machine draws
        // A minimised window draws nothing anyone sees; the game keeps running, gently.
        // Where the swap waits for the display (vsync that works) the display sets the pace,
        // as it does on phones; elsewhere (Xvfb, drivers without it) the target frame rate.
        // A frame that was not presented did not wait for the display: the pacer holds the
        // rate, and input ends the wait at once.
        // A resting window waits longer, and always until input at the latest.
        bool displayPaced = window->vsync() && swapAverageMs > 2.0;
        int fps =
            eng::Application::targetFrameRate() > 0 ? eng::Application::targetFrameRate() : 60;
        if (resting) fps = std::min(fps, kRestingFps);
        if (window->minimised())
            pacer.wait(10);
        else if (!drew || resting)
            pacer.wait(fps, window.get());
        else if (!displayPaced)
            pacer.wait(fps);
    }
    input.releaseAll();
    const auto ended = Clock::now();
    if (uncapped) {
        double drawing = std::chrono::duration<double>(ended - firstFrameEnd).count();
        long after = frames - 1;
        // The main thread's share: the game, and the driver's work on the calling thread.
        double cpuMs = after > 0 ? (threadCpuSeconds() - firstFrameCpu) * 1000 / after : 0.0;
        std::printf(
            "trialbike: uncapped: %ld frames after the first in %.3f s, %.1f frames a "
            "second, main thread %.2f ms of CPU a frame\n",
            after, drawing, drawing > 0 && after > 0 ? double(after) / drawing : 0.0, cpuMs);
        std::fflush(stdout);
    }
    double seconds = std::chrono::duration<double>(ended - started).count();
    unsigned long long engineFrames = rt.engine().time().frameCount;
    eng::Log::info("Window closed after " + std::to_string(engineFrames) + " frames in " +
                   std::to_string(seconds) + " s (" +
                   std::to_string(seconds > 0 ? double(engineFrames) / seconds : 0.0) +
                   " frames a second, " + std::to_string(presented) + " presented)");
    rt.shutdown();  // flushes the settings store
    return 0;
}
