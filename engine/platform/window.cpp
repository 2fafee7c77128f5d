/*
 * Opens an SDL2 window with an OpenGL or OpenGL ES context and turns SDL's events into WindowEvent
 * records. Window::open builds the SDL state in stages and stores each handle in Impl as soon as
 * it exists, so a failure part-way is undone by the destructor. After that, pollEvents is the main
 * path: it drains SDL's queue, names keys, buttons and axes through the three name functions,
 * rescales pointer positions and updates the quit and minimised flags. Controllers are opened and
 * closed in the same loop, as SDL reports them coming and going.
 */
#include "engine/platform/window.h"

#include "engine/platform/sdl_library.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

#include "engine/core/startup_trace.h"

namespace eng {

// Raw SDL handles and the flags that say which subsystems were started. A null pointer or a false
// flag means that stage was not reached, which lets the destructor clean up a half-opened window.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool ownsVideo = false;
    bool ownsControllers = false;
    // Keyed by instance id, not device index: SDL's removal event carries the instance id, while
    // its added event carries an index that can shift as devices come and go.
    std::map<SDL_JoystickID, SDL_GameController*> controllers;

    // Opens a controller that was plugged in (SDL also reports those present at start-up).
    void addController(int deviceIndex) {
        if (!sdl().IsGameController(deviceIndex)) return;
        SDL_GameController* c = sdl().GameControllerOpen(deviceIndex);
        if (!c) return;
        SDL_JoystickID id = sdl().JoystickInstanceID(sdl().GameControllerGetJoystick(c));
        // Opening a device that is already open gives another reference to the same controller, so
        // a second report closes that extra reference and the map keeps exactly one per device.
        if (controllers.count(id)) {
            sdl().GameControllerClose(c);
            return;
        }
        controllers[id] = c;
    }
    void removeController(SDL_JoystickID id) {
        auto it = controllers.find(id);
        // A device that was not opened here, for instance because it is no game controller, has no
        // entry and is ignored.
        if (it == controllers.end()) return;
        sdl().GameControllerClose(it->second);
        controllers.erase(it);
    }
};

namespace {

WindowEvent event(WindowEventType type) {
    WindowEvent e;
    e.type = type;
    return e;
}

// Asks for an ES 3.0 or a core 3.3 context. The attributes are global SDL state read by
// GL_CreateContext, so they must be set before it; a second call with the other profile overwrites
// all three. On failure ctx is left null.
bool createContext(SDL_Window* w, bool gles, SDL_GLContext& ctx) {
    sdl().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                          gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    sdl().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    sdl().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    ctx = sdl().GL_CreateContext(w);
    return ctx != nullptr;
}

}  // namespace

// An empty result marks a button without a name, such as the stick clicks; pollEvents then drops
// the event.
std::string controllerButtonName(int b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return "A";
        case SDL_CONTROLLER_BUTTON_B:
            return "B";
        case SDL_CONTROLLER_BUTTON_X:
            return "X";
        case SDL_CONTROLLER_BUTTON_Y:
            return "Y";
        case SDL_CONTROLLER_BUTTON_BACK:
            return "Back";
        case SDL_CONTROLLER_BUTTON_START:
            return "Start";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return "LeftShoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "RightShoulder";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "DPadUp";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "DPadDown";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "DPadLeft";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "DPadRight";
        default:
            return {};
    }
}

// The right stick's axes fall to the default and give an empty name, so pollEvents reports no
// motion for them.
std::string controllerAxisName(int a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return "LeftX";
        case SDL_CONTROLLER_AXIS_LEFTY:
            return "LeftY";
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return "TriggerLeft";
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return "TriggerRight";
        default:
            return {};
    }
}

// Letters, digits and F1 to F12 are consecutive key codes, so the offset from the first one gives
// the name: SDLK_c is 2 past SDLK_a and becomes "C", SDLK_F5 is 4 past SDLK_F1 and becomes "F5".
std::string keyName(int k) {
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>('A' + (k - SDLK_a)));
    if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, static_cast<char>('0' + (k - SDLK_0)));
    if (k >= SDLK_F1 && k <= SDLK_F12) return "F" + std::to_string(1 + (k - SDLK_F1));
    switch (k) {
        case SDLK_UP:
            return "Up";
        case SDLK_DOWN:
            return "Down";
        case SDLK_LEFT:
            return "Left";
        case SDLK_RIGHT:
            return "Right";
        case SDLK_SPACE:
            return "Space";
        case SDLK_ESCAPE:
            return "Escape";
        case SDLK_AC_BACK:
            return "Escape";  // the phone's back key
        case SDLK_RETURN:
            return "Return";
        // Both enter keys share one name, so the receiver cannot tell them apart.
        case SDLK_KP_ENTER:
            return "Return";
        case SDLK_BACKSPACE:
            return "Backspace";
        case SDLK_TAB:
            return "Tab";
        case SDLK_LSHIFT:
            return "LeftShift";
        case SDLK_RSHIFT:
            return "RightShift";
        case SDLK_LCTRL:
            return "LeftControl";
        case SDLK_RCTRL:
            return "RightControl";
        default:
            return {};
    }
}

// Each stage depends on the one before: library, video, window, context, then controllers. Once w
// exists, returning through fail destroys it, and its destructor releases whatever was already
// acquired.
std::unique_ptr<Window> Window::open(const WindowConfig& cfg, std::string* error) {
    // The message is built before w is destroyed on return, so SDL calls made during the clean-up
    // cannot replace the GetError text. A null error pointer just discards the reason.
    auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
        if (error) *error = why;
        return nullptr;
    };
    std::string loadError;
    // Each emplace destroys the previous span before constructing the next, so at most one is
    // alive, and leaving the function by any path ends the last.
    std::optional<StartupTrace::Span> phase(std::in_place, "load SDL");
    if (!loadSdl(loadError)) return fail("cannot open a window: " + loadError);
    // Touches arrive as touches only: no mouse events made from them, no touches from the mouse.
    sdl().SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    sdl().SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Keeps a full-screen window on show when the focus moves elsewhere, instead of minimising it.
    sdl().SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    phase.emplace("video init");
    // No Window exists yet at this point, so a failure here leaves no subsystem for the destructor
    // to quit.
    if (initSdlSubsystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("cannot open a display: ") + sdl().GetError());
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<Window> w(new Window());
    w->impl_ = std::make_unique<Impl>();
    // Set straight after the successful start, so that every later failure also quits the video
    // subsystem.
    w->impl_->ownsVideo = true;
    // SDL falls back to drivers that show nothing when no display answers; that is no display,
    // unless someone asked for such a driver by name.
    const char* driver = sdl().GetCurrentVideoDriver();
    const char* wanted = sdl().getenv("SDL_VIDEODRIVER");
    // With SDL_VIDEODRIVER unset and "dummy" chosen, opening fails; with it set to "dummy", the
    // names match and opening goes on.
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) &&
        !(wanted && !std::strcmp(wanted, driver)))
        return fail("cannot open a display (no X11 or Wayland display found)");

    // The buffer attributes must be set before CreateWindow, because some platforms fix the pixel
    // format when the window is made.
    sdl().GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    sdl().GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Nothing draws with a stencil; without one a software rasteriser tests and writes depth
    // with plain loads and stores instead of keeping the stencil bits of each pixel.
    sdl().GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    sdl().GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    sdl().GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    sdl().GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    phase.emplace("create window");
    // With high-DPI allowed, the drawable can have more pixels than the window has points. This is
    // why sizes are read with GL_GetDrawableSize and mouse positions are scaled.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (cfg.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // The desktop variant covers the screen at its current resolution rather than switching the
    // display mode.
    if (cfg.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (cfg.hidden) flags |= SDL_WINDOW_HIDDEN;
    // Each dimension falls back on its own: a width of 0 with a height of 900 gives 1280 x 900.
    int width = cfg.width > 0 ? cfg.width : 1280, height = cfg.height > 0 ? cfg.height : 720;
    w->impl_->window = sdl().CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->impl_->window) return fail(std::string("cannot create a window: ") + sdl().GetError());

    phase.emplace("GL context");
    bool gles = cfg.preferGles;
    // The preferred kind is tried first, then the other one on the same window. The flag is
    // flipped before the second try, so gles_ records the kind that was really created. If both
    // fail, the message carries the second attempt's error.
    if (!createContext(w->impl_->window, gles, w->impl_->context)) {
        gles = !gles;
        if (!createContext(w->impl_->window, gles, w->impl_->context))
            return fail(std::string("no OpenGL 3.3 or OpenGL ES 3.0 context: ") + sdl().GetError());
    }
    w->gles_ = gles;
    // The swap interval applies to the current context, so this has to come before setVsync.
    sdl().GL_MakeCurrent(w->impl_->window, w->impl_->context);
    w->fullscreen_ = cfg.fullscreen;
    w->setVsync(cfg.vsync);
    phase.emplace("controllers");
    // Game controllers are welcome but not needed: without the subsystem there are none.
    w->impl_->ownsControllers = initSdlSubsystem(SDL_INIT_GAMECONTROLLER) == 0;
    // No controller is open yet; pollEvents opens them when SDL's added events arrive.
    return w;
}

// Releases in the reverse order of creation: controllers before their subsystem, the context
// before its window, the window before video. Only what the pointers and flags show as acquired is
// released.
Window::~Window() {
    if (!impl_) return;
    for (auto& [id, c] : impl_->controllers) sdl().GameControllerClose(c);
    impl_->controllers.clear();
    if (impl_->ownsControllers) quitSdlSubsystem(SDL_INIT_GAMECONTROLLER);
    if (impl_->context) sdl().GL_DeleteContext(impl_->context);
    if (impl_->window) sdl().DestroyWindow(impl_->window);
    if (impl_->ownsVideo) quitSdlSubsystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// An interval of -1 asks for adaptive sync, where a late frame is shown at once instead of waiting
// for the next refresh. Plain sync is tried only if that is refused, and if both are refused
// vsync_ is false and so is the result.
bool Window::setVsync(bool on) {
    if (!on) {
        sdl().GL_SetSwapInterval(0);
        vsync_ = false;
        return true;
    }
    // Adaptive sync first, then plain.
    vsync_ = sdl().GL_SetSwapInterval(-1) == 0 || sdl().GL_SetSwapInterval(1) == 0;
    return vsync_;
}

// Measured in drawable pixels, not window points: a window 1280 points wide on a display scaled by
// 2 gives 2560.
int Window::width() const {
    int w = 0, h = 0;
    sdl().GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    sdl().GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

void Window::setTitle(const std::string& title) {
    sdl().SetWindowTitle(impl_->window, title.c_str());
}

void Window::setSize(int width, int height) {
    // The size is in window points, so on a scaled display it can differ from what width() and
    // height() then return. Zero or negative sizes are ignored.
    if (width > 0 && height > 0) sdl().SetWindowSize(impl_->window, width, height);
}

void Window::setFullscreen(bool on) {
    // The flag changes only when SDL accepts the switch, so fullscreen() keeps the old state after
    // a refusal.
    if (sdl().SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullscreen_ = on;
}

bool Window::setIcon(int size, const std::vector<uint8_t>& rgba) {
    // A 32 x 32 icon needs exactly 32 * 32 * 4 = 4096 bytes. Widening to size_t before multiplying
    // keeps a large size from overflowing int, and the check keeps SDL from reading past the end
    // of the vector.
    if (size <= 0 || rgba.size() != size_t(size) * size_t(size) * 4) return false;
    // SDL reads the pixels while setting the icon; the surface only borrows them.
    SDL_Surface* icon = sdl().CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(rgba.data()), size, size, 32, size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return false;
    sdl().SetWindowIcon(impl_->window, icon);
    // Frees only the surface; the pixels still belong to the caller's vector.
    sdl().FreeSurface(icon);
    return true;
}

void Window::swapBuffers() {
    sdl().GL_SwapWindow(impl_->window);
}

bool Window::waitForEvent(int timeoutMs) {
    // Passing null leaves the event queued for pollEvents. Zero and negative timeouts only check
    // the queue, since SDL would take -1 as a wait without end.
    if (timeoutMs <= 0) return sdl().PollEvent(nullptr) == 1;
    return sdl().WaitEventTimeout(nullptr, timeoutMs) == 1;
}

bool Window::makeCurrent() {
    return sdl().GL_MakeCurrent(impl_->window, impl_->context) == 0;
}

void* Window::glProcAddress(const char* name) {
    return sdl().GL_GetProcAddress(name);
}

// Drains the whole queue, appending to out without clearing it. Events with no name or no use here
// are dropped, and a quit does not cut the loop short.
bool Window::pollEvents(std::vector<WindowEvent>& out) {
    int winW = 0, winH = 0;
    // Window and drawable sizes are read once per call, and the pointer events of that call share
    // the resulting scale. The checks below avoid dividing by a zero window size.
    sdl().GetWindowSize(impl_->window, &winW, &winH);
    int pixW = width(), pixH = height();
    // Mouse coordinates come in window points; the game works in drawable pixels.
    float sx = winW > 0 ? static_cast<float>(pixW) / winW : 1.0f;
    float sy = winH > 0 ? static_cast<float>(pixH) / winH : 1.0f;
    auto mouse = [&](WindowEventType type, int x, int y, int button) {
        WindowEvent e = event(type);
        e.x = x * sx;
        // SDL counts y down from the top, so it is flipped against the drawable height. With a
        // 1280 x 720 window and a 2560 x 1440 drawable, point (100, 50) becomes x = 200 and y =
        // 1440 - 100 = 1340.
        e.y = pixH - y * sy;
        e.button = button;
        out.push_back(e);
    };
    SDL_Event ev;
    while (sdl().PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                // Nothing here clears the flag, so this call and each later one return false.
                quit_ = true;
                out.push_back(event(WindowEventType::Quit));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (ev.key.repeat) break;  // held keys report one down and one up
                std::string name = keyName(ev.key.keysym.sym);
                if (name.empty()) break;
                WindowEvent e = event(ev.type == SDL_KEYDOWN ? WindowEventType::KeyDown
                                                             : WindowEventType::KeyUp);
                e.key = std::move(name);
                out.push_back(std::move(e));
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // For this event, which is a device index; in the other controller events it is
                // the instance id.
                impl_->addController(ev.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED: {
                impl_->removeController(ev.cdevice.which);
                // Sent whether or not the controller was in the map, so the receiver must accept
                // ids it has not seen.
                WindowEvent e = event(WindowEventType::ControllerRemoved);
                e.controller = ev.cdevice.which;
                out.push_back(std::move(e));
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                std::string name = controllerAxisName(ev.caxis.axis);
                if (name.empty()) break;
                WindowEvent e = event(WindowEventType::ControllerAxis);
                e.key = std::move(name);
                e.controller = ev.caxis.which;
                // SDL's range is -32768 to 32767, so the lowest value divides to just under -1 and
                // needs the clamp. A left stick pushed fully up reads -32768, becomes -1 and is
                // sent as 1 after the sign flip.
                float v = std::clamp(ev.caxis.value / 32767.0f, -1.0f, 1.0f);
                // SDL's vertical axes grow downwards; the game's grow upwards.
                e.x = ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY ? -v : v;
                out.push_back(std::move(e));
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                std::string name = controllerButtonName(ev.cbutton.button);
                if (name.empty()) break;
                WindowEvent e = event(ev.type == SDL_CONTROLLERBUTTONDOWN
                                          ? WindowEventType::ControllerButtonDown
                                          : WindowEventType::ControllerButtonUp);
                e.key = std::move(name);
                e.controller = ev.cbutton.which;
                out.push_back(std::move(e));
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Skips mouse events that SDL makes from touches; the finger cases below already
                // report those.
                if (ev.button.which == SDL_TOUCH_MOUSEID) break;
                // SDL numbers the middle button 2 and the right one 3, so the mapping is spelled
                // out rather than computed. Further buttons give -1 and are dropped.
                int b = ev.button.button == SDL_BUTTON_LEFT     ? 0
                        : ev.button.button == SDL_BUTTON_RIGHT  ? 1
                        : ev.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
                if (b < 0) break;
                mouse(ev.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::MouseDown
                                                     : WindowEventType::MouseUp,
                      ev.button.x, ev.button.y, b);
                break;
            }
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                // The 0 is only a filler here and does not mean that the left button is held.
                mouse(WindowEventType::MouseMove, ev.motion.x, ev.motion.y, 0);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                WindowEvent e = event(ev.type == SDL_FINGERDOWN     ? WindowEventType::TouchDown
                                      : ev.type == SDL_FINGERMOTION ? WindowEventType::TouchMove
                                                                    : WindowEventType::TouchUp);
                // Finger positions are normalised to the window, y down.
                e.x = ev.tfinger.x * pixW;
                // At 0.1 from the top of a 1440-pixel drawable this gives 0.9 * 1440 = 1296.
                // Finger positions are scaled by the drawable size directly, without the
                // point-to-pixel factors.
                e.y = (1.0f - ev.tfinger.y) * pixH;
                e.touchId = static_cast<int64_t>(ev.tfinger.fingerId);
                out.push_back(e);
                break;
            }
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    // SDL sends this for size changes made by the program as well as by the user.
                    // The size is read afresh because pixW and pixH date from before the loop.
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        WindowEvent e = event(WindowEventType::Resize);
                        e.width = width();
                        e.height = height();
                        out.push_back(e);
                        break;
                    }
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimised_ = true;
                        out.push_back(event(WindowEventType::Minimise));
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        // SDL also reports a restore when a maximised window returns to normal
                        // size, so Restore is passed on only after a Minimise.
                        if (minimised_) out.push_back(event(WindowEventType::Restore));
                        minimised_ = false;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        out.push_back(event(WindowEventType::Expose));
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        out.push_back(event(WindowEventType::FocusLost));
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        out.push_back(event(WindowEventType::FocusGained));
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    return !quit_;
}

}  // namespace eng
