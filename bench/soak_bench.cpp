// Soak: the game cycling through every scene of its build list for minutes on end, with the
// resident memory read once a minute, to show that nothing accumulates.
//
//   BM_SoakHeadless   headless (null renderer and audio), frames of 1/60 s of simulated time
//                     run as fast as the machine goes, for TB_SOAK_MINUTES (default 10)
//   BM_SoakWindow     the same in a 1280x720 window with Mesa's drawing (a private Xvfb when
//                     DISPLAY is unset), for TB_SOAK_WINDOW_MINUTES (default 5)
//
// A visit loads one scene (SceneManager::loadSceneNow), holds the throttle and runs 240 frames
// (4 s of game time), in build-list order, round and round. Each minute prints a line with the
// resident memory, the log's length (kept in memory up to its cap of 100,000 lines) and the
// visits so far; the counters give the readings, and the spread of the readings once the
// log has reached its cap (the memory that matters for a long session).
//
// The game writes a few log lines a visit, so a ten-minute run does not reach the cap by itself.
// With TB_SOAK_FULL_LOG=1 the log is filled to its cap with lines of a typical length before
// the first reading, as hours of play would leave it; every reading is then after the cap.
//
//   BM_SoakEndless    the endless ride ("EndlessRide") headless for TB_SOAK_ENDLESS_MINUTES
//                     (default 30) minutes of simulated time, as fast as it runs: the throttle
//                     held, a revive for coins whenever one is offered (the store holds plenty),
//                     and a bike that has stood still for 8 s sent back to its checkpoint from
//                     the pause panel, as a player would. Each simulated minute prints the
//                     resident memory, the scene's object count, the course pieces, the distance,
//                     the revives and the times sent back; the counters give the spread of memory
//                     and object count from the first minute on. TB_SOAK_ENDLESS_PULSED=1 pulses
//                     the throttle (1 s on, 1 s off) instead, so the ride crashes again and again.
//
//   ./bench_soak --benchmark_filter=SoakHeadless
//   TB_SOAK_FULL_LOG=1 ./bench_soak --benchmark_filter=SoakHeadless
//   TB_SOAK_WINDOW_MINUTES=5 ./bench_soak --benchmark_filter=SoakWindow
//   ./bench_soak --benchmark_filter=SoakEndless
//   TB_SOAK_ENDLESS_PULSED=1 ./bench_soak --benchmark_filter=SoakEndless
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/game_runtime.h"
#include "app/headless_runner.h"
#include "app/options.h"
#include "app/script.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"
#include "engine/scene/scene_manager.h"
#include "framework/oru.h"
#include "framework/oru_events.h"
#include "persistence/store_keys.h"
#include "scenery/course_piece.h"
#include "session/endless_ride.h"
#include "tests/support/virtual_display.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFramesPerVisit = 240;
constexpr size_t kLogCap = 100000;

double minutesFromEnv(const char* name, double def) {
    const char* v = std::getenv(name);
    if (!v || !*v) return def;
    double m = std::atof(v);
    return m > 0 ? m : def;
}

// Fills the log to its cap, as a long session leaves it, when TB_SOAK_FULL_LOG=1.
void fillLogWhenAsked(benchmark::State& state) {
    const char* v = std::getenv("TB_SOAK_FULL_LOG");
    const bool fill = v && std::strcmp(v, "1") == 0;
    state.counters["log_filled_first"] = fill;
    if (!fill) return;
    for (size_t i = eng::Log::entries().size(); i < kLogCap; ++i)
        eng::Log::info("Scene loaded: a line as long as the game's own, number " +
                       std::to_string(i));
}

double residentMiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6) / 1024.0;
    return 0;
}

// A data folder of the run's own, removed at the end.
class ScratchStore {
  public:
    ScratchStore() {
        std::string tmpl = (fs::temp_directory_path() / "tb-soak-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~ScratchStore() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const std::string& str() const { return path_; }

  private:
    std::string path_;
};

struct Reading {
    double minute;
    double rssMiB;
    size_t logLines;
    long visits;
};

// Runs visits until `minutes` have passed; `frame` runs one frame of 1/60 s (and draws it in
// the windowed case).
template <class Frame>
std::vector<Reading> cycleScenes(benchmark::State& state, GameRuntime& rt, double minutes,
                                 Frame frame) {
    HeadlessRunner input(rt);
    const std::vector<std::string> scenes = rt.scenes().buildList();
    std::vector<Reading> readings;
    const auto start = Clock::now();
    auto elapsedMinutes = [&] {
        return std::chrono::duration<double>(Clock::now() - start).count() / 60.0;
    };
    readings.push_back({0, residentMiB(), eng::Log::entries().size(), 0});
    std::printf("soak: minute 0: %.1f MiB resident, %zu log lines\n", readings.back().rssMiB,
                readings.back().logLines);
    long visits = 0;
    int nextMinute = 1;
    bool capReached = false;
    while (elapsedMinutes() < minutes) {
        const std::string& name = scenes[size_t(visits) % scenes.size()];
        std::string error;
        if (!rt.scenes().loadSceneNow(name, &error)) {
            state.SkipWithError(("cannot load " + name + ": " + error).c_str());
            return readings;
        }
        ScriptEvent gas;
        gas.kind = ScriptEvent::Kind::KeyDown;
        gas.name = "Up";
        input.deliver(gas);
        for (int f = 0; f < kFramesPerVisit; ++f) frame();
        gas.kind = ScriptEvent::Kind::KeyUp;
        input.deliver(gas);
        frame();
        ++visits;
        if (eng::Log::entries().size() + kLogCap / 10 >= kLogCap) capReached = true;
        if (elapsedMinutes() >= nextMinute) {
            readings.push_back(
                {double(nextMinute), residentMiB(), eng::Log::entries().size(), visits});
            std::printf("soak: minute %d: %.1f MiB resident, %zu log lines%s, %ld visits\n",
                        nextMinute, readings.back().rssMiB, readings.back().logLines,
                        capReached ? " (cap reached)" : "", visits);
            std::fflush(stdout);
            ++nextMinute;
        }
    }
    return readings;
}

void report(benchmark::State& state, const std::vector<Reading>& readings, double seconds) {
    state.SetIterationTime(seconds);
    if (readings.empty()) return;
    for (const Reading& r : readings) {
        char key[32];
        std::snprintf(key, sizeof key, "rss_MiB_min%02d", int(r.minute));
        state.counters[key] = r.rssMiB;
    }
    // The log grows until its cap and then stays below it; memory is judged from there on, and
    // from the first minute on (the first visits read the templates and make the atlases).
    auto capped = std::find_if(readings.begin(), readings.end(), [](const Reading& r) {
        return r.minute >= 1 && r.logLines + kLogCap / 10 >= kLogCap;
    });
    if (capped != readings.end()) {
        auto [lo, hi] = std::minmax_element(capped, readings.end(),
                                            [](auto& a, auto& b) { return a.rssMiB < b.rssMiB; });
        state.counters["cap_reached_min"] = capped->minute;
        state.counters["spread_after_cap_MiB"] = hi->rssMiB - lo->rssMiB;
    }
    state.counters["visits"] = double(readings.back().visits);
    state.counters["log_lines"] = double(readings.back().logLines);
}

Options soakOptions(const std::string& data, Options::Mode mode) {
    Options o;
    o.mode = mode;
    o.contentDir = TB_SOURCE_DIR "/content";
    o.dataDir = data;
    o.quiet = true;
    return o;
}

void BM_SoakHeadless(benchmark::State& state) {
    const double minutes = minutesFromEnv("TB_SOAK_MINUTES", 10);
    for (auto _ : state) {
        eng::Log::setEcho(false);
        eng::Log::clear();
        game::OruEvents::Reset();
        ScratchStore data;
        GameRuntime rt;
        std::string error;
        if (!rt.start(soakOptions(data.str(), Options::Mode::Headless), &error))
            return state.SkipWithError(error.c_str());
        fillLogWhenAsked(state);
        const auto t0 = Clock::now();
        auto readings = cycleScenes(state, rt, minutes, [&] { rt.frame(1.0 / 60); });
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        rt.shutdown();
        report(state, readings, seconds);
    }
}
BENCHMARK(BM_SoakHeadless)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_SoakWindow(benchmark::State& state) {
    const double minutes = minutesFromEnv("TB_SOAK_WINDOW_MINUTES", 5);
    std::string error;
    if (!tbtest::ensureDisplay("1280x720x24", &error))
        return state.SkipWithError(("no display: " + error).c_str());
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // no sound card to probe
    for (auto _ : state) {
        eng::Log::setEcho(false);
        eng::Log::clear();
        game::OruEvents::Reset();
        eng::WindowConfig cfg;
        cfg.vsync = false;  // frames as fast as they are drawn
        auto window = eng::Window::open(cfg, &error);
        if (!window) return state.SkipWithError(("cannot open a window: " + error).c_str());
        ScratchStore data;
        Options o = soakOptions(data.str(), Options::Mode::Play);
        o.screenW = window->width();
        o.screenH = window->height();
        o.orientation = "landscape";
        GameRuntime rt;
        if (!rt.start(o, &error)) return state.SkipWithError(error.c_str());
        eng::Screen::setSize(window->width(), window->height());
        fillLogWhenAsked(state);
        std::vector<eng::WindowEvent> events;
        const auto t0 = Clock::now();
        auto readings = cycleScenes(state, rt, minutes, [&] {
            events.clear();
            window->pollEvents(events);
            rt.frame(1.0 / 60);
            window->swapBuffers();
        });
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        rt.shutdown();
        report(state, readings, seconds);
    }
}
BENCHMARK(BM_SoakWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

struct EndlessReading {
    int minute;
    double rssMiB;
    size_t objects, pieces, logLines;
    int metres, revives, sentBack;
};

bool shown(const char* path) {
    eng::Object* o = eng::Object::find(path);
    return o && o->activeInHierarchy();
}

void BM_SoakEndless(benchmark::State& state) {
    const int minutes = int(minutesFromEnv("TB_SOAK_ENDLESS_MINUTES", 30));
    constexpr int kFps = 60;
    for (auto _ : state) {
        eng::Log::setEcho(false);
        eng::Log::clear();
        game::OruEvents::Reset();
        ScratchStore data;
        GameRuntime rt;
        std::string error;
        Options o = soakOptions(data.str(), Options::Mode::Headless);
        o.scene = "EndlessRide";
        o.ads = "never";
        if (!rt.start(o, &error)) return state.SkipWithError(error.c_str());
        rt.store().setInt(game::keys::kCoins, 2000000000);
        HeadlessRunner input(rt);
        auto deliver = [&](ScriptEvent::Kind kind, const std::string& name) {
            ScriptEvent e;
            e.kind = kind;
            e.name = name;
            input.deliver(e);
        };
        auto bikeX = [] {
            eng::Object* bike = eng::Object::findWithTag("Player");
            return bike ? bike->transform().position().x : 0.f;
        };
        auto countPieces = [] {
            size_t n = 0;
            for (eng::Object* obj : eng::Engine::get().sceneObjects())
                if (!obj->isDestroyed() && obj->getComponent<game::CoursePiece>()) ++n;
            return n;
        };
        std::vector<EndlessReading> readings;
        int revives = 0, sentBack = 0;
        auto read = [&](int minute) {
            auto* ride = eng::Object::findObjectOfType<game::EndlessRide>();
            readings.push_back({minute, residentMiB(), eng::Engine::get().objectCount(),
                                countPieces(), eng::Log::entries().size(),
                                ride ? ride->distance() : -1, revives, sentBack});
            const EndlessReading& r = readings.back();
            std::printf(
                "endless: minute %2d: %.2f MiB resident, %zu objects, %zu pieces, %d m, "
                "%d revives, %d sent back, %zu log lines\n",
                minute, r.rssMiB, r.objects, r.pieces, r.metres, r.revives, r.sentBack, r.logLines);
            std::fflush(stdout);
        };
        // TB_SOAK_ENDLESS_PULSED=1: the throttle 1 s on and 1 s off, too slow for the wide
        // gaps, so the ride crashes, respawns and revives over and over.
        const char* pulsedEnv = std::getenv("TB_SOAK_ENDLESS_PULSED");
        const bool pulsed = pulsedEnv && std::strcmp(pulsedEnv, "1") == 0;
        state.counters["pulsed"] = pulsed;
        const auto t0 = Clock::now();
        deliver(ScriptEvent::Kind::KeyDown, "Up");
        read(0);
        float lastX = bikeX();
        long stillSince = 0, offeredAt = -1;
        const long frames = long(minutes) * 60 * kFps;
        for (long f = 1; f <= frames; ++f) {
            if (pulsed && f % (2 * kFps) == 0) deliver(ScriptEvent::Kind::KeyDown, "Up");
            if (pulsed && f % (2 * kFps) == kFps) deliver(ScriptEvent::Kind::KeyUp, "Up");
            rt.frame(1.0 / kFps);
            // One press per offer, once its card has slid in (it stays up while it slides out).
            if (!shown("Canvas/pnRevive")) {
                offeredAt = -1;
            } else if (offeredAt < 0) {
                offeredAt = f;
            } else if (f - offeredAt == kFps && shown("Canvas/pnRevive/Card/ReviveCoinBtn")) {
                deliver(ScriptEvent::Kind::Press, "ReviveCoinBtn");
                ++revives;
            }
            if (shown("Canvas/pnGameOver")) {
                state.SkipWithError("the run ended on the game-over panel");
                break;
            }
            const float x = bikeX();
            if (std::fabs(x - lastX) > 1) {
                lastX = x;
                stillSince = f;
            } else if (f - stillSince > 8 * kFps && shown("Canvas/pnGamePlay")) {
                deliver(ScriptEvent::Kind::Press, "btnPause");
                rt.frame(1.0 / kFps);
                deliver(ScriptEvent::Kind::Press, "btnBackToCheckpoint");
                ++sentBack;
                stillSince = f;
            }
            if (f % (60 * kFps) == 0) read(int(f / (60 * kFps)));
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        rt.shutdown();
        state.SetIterationTime(seconds);
        if (readings.size() < 2) return;
        auto from = readings.begin() + 1;  // from the first minute on
        auto [rlo, rhi] = std::minmax_element(from, readings.end(),
                                              [](auto& a, auto& b) { return a.rssMiB < b.rssMiB; });
        auto [olo, ohi] = std::minmax_element(
            from, readings.end(), [](auto& a, auto& b) { return a.objects < b.objects; });
        state.counters["rss_spread_after_min1_MiB"] = rhi->rssMiB - rlo->rssMiB;
        state.counters["objects_min"] = double(olo->objects);
        state.counters["objects_max"] = double(ohi->objects);
        state.counters["metres"] = readings.back().metres;
        state.counters["revives"] = readings.back().revives;
        state.counters["sent_back"] = readings.back().sentBack;
        state.counters["simulated_minutes"] = readings.back().minute;
    }
}
BENCHMARK(BM_SoakEndless)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
