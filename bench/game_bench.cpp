// The whole game: how long it takes to start and to load the riding scene, and how much memory it
// holds while riding.
//
//   BM_StartupToFirstFrame/what:N/cache:C
//        a fresh process, from posix_spawn to the return of the swap that presents its first
//        frame (the steady-clock reading of trialbike's "First frame presented" log line), in a
//        1280x720 window under Xvfb with Mesa's software renderer. what: 0 and 1 an empty OpenGL
//        window at quality 0 and 1 (this program run again as a child; baselines), 2
//        `trialbike --scene Empty` (the game's set-up with nothing to show, at the engine's
//        default quality 1), 3 `trialbike --scene MainMenu` (the menu applies the stored quality,
//        0 in a fresh store), 4 `trialbike` (the normal launch: the splash scene, quality 1).
//        cache:1 uses Mesa's shader cache (a folder of this run's, filled by a warm-up launch),
//        cache:0 turns it off.
//   BM_LoadSceneNow/scene:S/fresh:F
//        headless, in this process: SceneManager::loadSceneNow (read, build, switch with awake and
//        enable; for GamePlay that includes copying the level set and the bike template) from the
//        empty scene. scene: 0 Empty (baseline), 1 GamePlay. fresh:1 is a new runtime each time
//        (templates not yet read, the first ride of a session), fresh:0 the same runtime again.
//   BM_LoadingSceneToGamePlay/fresh:F
//        the game's own path: LoadingScene waits 2 s and loads GamePlay; the time is the frame
//        in which the switch happens, counters give GamePlay's first frame and a plain frame.
//   BM_LoadSceneAsync/fresh:F
//        LoadSceneAsync("GamePlay") from the empty scene and the frames until it is active.
//   BM_WindowLoadGamePlay/quality:Q/cache:C
//        LoadingScene to GamePlay in a window (child process): the switch frame plus GamePlay's
//        first drawn frame (shaders compiled and meshes uploaded there).
//   BM_RideMemory/case:N
//        resident memory of a child process that runs 20 s of game time at 60 frames a second:
//        0 headless empty scene, 1 headless GamePlay level 1 with the throttle held from 1 s,
//        2 an empty OpenGL window (baseline), 3 the empty scene in a window, 4 and 5 GamePlay
//        level 1 in a window at quality 0 and 1.
//
// Needs the trialbike executable of the same build (../app/trialbike beside bench/, or
// TB_TRIALBIKE) and Xvfb for the window cases (a private server is started when DISPLAY is unset).
//
//   ./bench_game --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_runtime.h"
#include "app/headless_runner.h"
#include "app/script.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/quality.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene_manager.h"
#include "framework/oru.h"
#include "framework/oru_events.h"
#include "riding/bike_controller.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double steadySeconds(Clock::time_point t = Clock::now()) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// A line of /proc/<pid>/status in KiB ("VmRSS", "VmHWM"); 0 when missing.
long statusKiB(const char* key, const std::string& pid = "self") {
    std::ifstream in("/proc/" + pid + "/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':')
            return std::atol(line.c_str() + n + 1);
    return 0;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// ---- files of this run ---------------------------------------------------------------------

// /tmp/tb_game_bench_PID: the content copy, Mesa's shader cache, the stores. Removed at exit.
const fs::path& runDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("tb_game_bench_" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

fs::path freshDir(const std::string& stem) {
    static int n = 0;
    fs::path d = runDir() / (stem + "_" + std::to_string(++n));
    fs::create_directories(d);
    return d;
}

// The game's content with one more scene, "Empty" (a camera clearing to a colour), in the
// build list: links to the real files, so every load reads what the game reads.
const std::string& contentDir() {
    static const std::string dir = [] {
        const fs::path real = TB_SOURCE_DIR "/content";
        const fs::path copy = runDir() / "content";
        fs::create_directories(copy / "scenes");
        for (const auto& e : fs::directory_iterator(real)) {
            const std::string name = e.path().filename();
            if (name == "build.json" || name == "scenes") continue;
            fs::create_symlink(e.path(), copy / name);
        }
        for (const auto& e : fs::directory_iterator(real / "scenes"))
            fs::create_symlink(e.path(), copy / "scenes" / e.path().filename());
        std::ifstream in(real / "build.json");
        auto build = nlohmann::json::parse(in, nullptr, true, true);
        build["scenes"].push_back("Empty");
        std::ofstream(copy / "build.json") << build.dump();
        std::ofstream(copy / "scenes" / "Empty.json") << R"({"objects": [{"name": "Main Camera",
  "tag": "MainCamera", "components": [{"type": "Camera", "clearFlags": 2,
  "backgroundColor": "#0E1A2BFF"}]}]})";
        return copy.string();
    }();
    return dir;
}

// ---- child processes -----------------------------------------------------------------------

struct Child {
    int status = -1;
    std::string output;  // stdout and stderr together
    long maxRssKiB = 0;  // getrusage: the child's peak, or ours at the spawn if higher
    double spawnedAt = 0;
    bool ok() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
    std::string tail() const {
        return output.size() > 600 ? output.substr(output.size() - 600) : output;
    }
};

// Runs argv with the environment plus `extraEnv` ("NAME=value" replaces NAME) and waits for it.
Child runChild(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env = extraEnv;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        std::string name = s.substr(0, s.find('='));
        bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& x) {
            return x.compare(0, name.size() + 1, name + "=") == 0;
        });
        if (!replaced) env.push_back(s);
    }
    std::vector<char*> args, envp;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    envp.push_back(nullptr);

    Child c;
    int out[2];
    if (pipe(out) != 0) return c;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, out[1], 2);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    posix_spawn_file_actions_addclose(&fa, out[1]);
    pid_t pid = 0;
    c.spawnedAt = steadySeconds();
    int err = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    if (err != 0) {
        close(out[0]);
        c.output = std::string("cannot start ") + argv[0] + ": " + std::strerror(err);
        return c;
    }
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) c.output.append(buf, size_t(n));
    close(out[0]);
    rusage ru{};
    wait4(pid, &c.status, 0, &ru);
    c.maxRssKiB = ru.ru_maxrss;
    return c;
}

// "key value" lines a child of this program prints.
std::map<std::string, double> keyValues(const std::string& text) {
    std::map<std::string, double> kv;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        char key[64];
        double v;
        if (line.rfind("= ", 0) == 0 && std::sscanf(line.c_str() + 2, "%63s %lf", key, &v) == 2)
            kv[key] = v;
    }
    return kv;
}

struct FirstFrame {
    bool found = false;
    double totalMs = 0, windowMs = 0, startMs = 0, frameMs = 0, swapMs = 0, steady = 0;
};

FirstFrame parseFirstFrame(const std::string& text) {
    FirstFrame f;
    size_t at = text.find("First frame presented in ");
    if (at == std::string::npos) return f;
    f.found =
        std::sscanf(text.c_str() + at,
                    "First frame presented in %lf ms (window %lf, game start %lf, first "
                    "frame %lf, swap %lf ms; steady clock %lf s)",
                    &f.totalMs, &f.windowMs, &f.startMs, &f.frameMs, &f.swapMs, &f.steady) == 6;
    return f;
}

fs::path selfPath() {
    return fs::read_symlink("/proc/self/exe");
}

fs::path trialbikePath() {
    if (const char* p = std::getenv("TB_TRIALBIKE"); p && *p) return p;
    return selfPath().parent_path().parent_path() / "app" / "trialbike";
}

// ---- the display ---------------------------------------------------------------------------

pid_t g_xvfb = 0;

void stopXvfb() {
    if (g_xvfb > 0) {
        kill(g_xvfb, SIGTERM);
        waitpid(g_xvfb, nullptr, 0);
        g_xvfb = 0;
    }
}

// DISPLAY as given, or a private Xvfb that reports its number through -displayfd.
bool ensureDisplay() {
    const char* d = std::getenv("DISPLAY");
    if ((d && *d) || g_xvfb) return true;
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                          "1280x720x24", "-nolisten",  "tcp",      nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int err = posix_spawnp(&pid, "Xvfb", &fa, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    std::string number;
    char c;
    while (err == 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        if (err == 0) waitpid(pid, nullptr, 0);
        return false;
    }
    g_xvfb = pid;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

// SDL's dummy audio driver: the machine has no sound card, and probing ALSA for one is not the
// game's cost.
std::vector<std::string> windowEnv(bool shaderCache) {
    std::vector<std::string> env{"SDL_AUDIODRIVER=dummy"};
    if (shaderCache)
        env.push_back("MESA_SHADER_CACHE_DIR=" + (runDir() / "mesa_cache").string());
    else
        env.push_back("MESA_SHADER_CACHE_DISABLE=true");
    return env;
}

// ---- start-up ------------------------------------------------------------------------------

void BM_StartupToFirstFrame(benchmark::State& state) {
    const int what = int(state.range(0));
    const bool cache = state.range(1) != 0;
    if (!ensureDisplay()) return state.SkipWithError("no display and no Xvfb");
    const std::string exe = trialbikePath();
    if (what > 0 && !fs::exists(exe)) return state.SkipWithError(("no " + exe).c_str());
    // One store for the row, made by the warm-up launch: a launch with settings already saved.
    const std::string data = freshDir("startup_data").string();
    std::vector<std::string> argv;
    if (what <= 1)
        argv = {selfPath().string(), "--child",           "empty-window", "--frames", "1",
                "--quality",         std::to_string(what)};
    if (what == 2)
        argv = {exe,          "--content", contentDir(), "--scene", "Empty",
                "--data-dir", data,        "--frames",   "1"};
    if (what == 3) argv = {exe, "--scene", "MainMenu", "--data-dir", data, "--frames", "1"};
    if (what == 4) argv = {exe, "--data-dir", data, "--frames", "1"};
    const auto env = windowEnv(cache);
    Child warm = runChild(argv, env);
    if (!warm.ok() || !parseFirstFrame(warm.output).found)
        return state.SkipWithError(("the launch failed: " + warm.tail()).c_str());
    double window = 0, start = 0, frame = 0, swap = 0, inMain = 0, beforeMain = 0, peak = 0;
    for (auto _ : state) {
        Child c = runChild(argv, env);
        FirstFrame f = parseFirstFrame(c.output);
        if (!c.ok() || !f.found)
            return state.SkipWithError(("the launch failed: " + c.tail()).c_str());
        const double total = f.steady - c.spawnedAt;
        state.SetIterationTime(total);
        window += f.windowMs, start += f.startMs, frame += f.frameMs, swap += f.swapMs;
        inMain += f.totalMs;
        beforeMain += total * 1e3 - f.totalMs;
        // posix_spawn starts the child in this process's memory, so getrusage's peak is at
        // least ours: only a peak above it is the child's own.
        if (c.maxRssKiB > statusKiB("VmHWM")) peak = std::max(peak, c.maxRssKiB / 1024.0);
    }
    const double n = double(state.iterations());
    state.counters["window_ms"] = window / n;
    state.counters["game_start_ms"] = start / n;
    state.counters["first_frame_ms"] = frame / n;
    state.counters["swap_ms"] = swap / n;
    state.counters["in_main_ms"] = inMain / n;
    state.counters["before_main_ms"] = beforeMain / n;
    if (peak > 0) state.counters["peak_rss_MiB"] = peak;
}
BENCHMARK(BM_StartupToFirstFrame)
    ->ArgNames({"what", "cache"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1, 0}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- loading GamePlay, headless --------------------------------------------------------------

// A headless game on the content copy with a store of its own (a fresh store plays level 1 on
// the first bike).
class Runtime {
  public:
    explicit Runtime(const std::string& scene) : data_(freshDir("store")) {
        eng::Log::setEcho(false);
        eng::Log::clear();
        game::OruEvents::Reset();
        game::Oru::GameRestart = false;
        Options o;
        o.mode = Options::Mode::Headless;
        o.contentDir = contentDir();
        o.dataDir = data_.string();
        o.scene = scene;
        o.quiet = true;
        ok_ = rt_.start(o, &error_);
    }
    ~Runtime() {
        rt_.shutdown();
        game::OruEvents::Reset();
        std::error_code ec;
        fs::remove_all(data_, ec);
    }
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    GameRuntime& rt() { return rt_; }
    const std::string& scene() { return rt_.scenes().activeSceneName(); }
    // One frame of 1/60 s; returns its wall time in milliseconds.
    double frame() {
        auto t0 = Clock::now();
        rt_.frame(1.0 / 60);
        return msBetween(t0, Clock::now());
    }

  private:
    fs::path data_;
    GameRuntime rt_;
    bool ok_ = false;
    std::string error_;
};

// The sprite atlas and the fonts are the process's, made when the first scene naming them
// loads; in the game the menus have done that before any ride. Loads are timed after it.
void buildSharedAssets() {
    static bool built = false;
    if (built) return;
    built = true;
    Runtime r("LoadingScene");
    r.frame();
}

bool activeObject(const std::string& path) {
    for (eng::Object* o : eng::Engine::get().sceneObjects())
        if (!o->isDestroyed() && o->activeInHierarchy() && o->path() == path) return true;
    return false;
}

bool hasLevelOne() {
    return activeObject("Levels/Level01");
}

void BM_LoadSceneNow(benchmark::State& state) {
    buildSharedAssets();
    const std::string scene = state.range(0) ? "GamePlay" : "Empty";
    const bool fresh = state.range(1) != 0;
    std::unique_ptr<Runtime> kept;
    if (!fresh) {
        kept = std::make_unique<Runtime>("Empty");
        if (!kept->ok()) return state.SkipWithError(kept->error().c_str());
        kept->rt().scenes().loadSceneNow(scene);  // templates read once, before timing
        kept->frame();
    }
    double firstFrame = 0, unload = 0;
    size_t objects = 0;
    for (auto _ : state) {
        std::unique_ptr<Runtime> own;
        if (fresh) {
            own = std::make_unique<Runtime>("Empty");
            if (!own->ok()) return state.SkipWithError(own->error().c_str());
        } else {
            // Leaving the scene is timed on its own: loading the empty scene over it.
            auto t0 = Clock::now();
            kept->rt().scenes().loadSceneNow("Empty");
            unload += msBetween(t0, Clock::now());
            kept->frame();
        }
        Runtime& r = fresh ? *own : *kept;
        std::string err;
        auto t0 = Clock::now();
        bool ok = r.rt().scenes().loadSceneNow(scene, &err);
        auto t1 = Clock::now();
        if (!ok) return state.SkipWithError(err.c_str());
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        firstFrame += r.frame();
        objects = eng::Engine::get().objectCount();
        if (scene == "GamePlay" && !hasLevelOne())
            return state.SkipWithError("GamePlay loaded without level 1 active");
    }
    const double n = double(state.iterations());
    state.counters["first_frame_ms"] = firstFrame / n;
    if (!fresh) state.counters["unload_ms"] = unload / n;
    state.counters["scene_objects"] = double(objects);
}
BENCHMARK(BM_LoadSceneNow)
    ->ArgNames({"scene", "fresh"})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// LoadingScene as the game plays it: two seconds of its own frames, then LoadScene("GamePlay"),
// which builds and switches at the end of that frame.
void BM_LoadingSceneToGamePlay(benchmark::State& state) {
    buildSharedAssets();
    const bool fresh = state.range(0) != 0;
    std::unique_ptr<Runtime> kept;
    if (!fresh) {
        kept = std::make_unique<Runtime>("LoadingScene");
        if (!kept->ok()) return state.SkipWithError(kept->error().c_str());
        while (kept->scene() != "GamePlay" && kept->rt().engine().time().frameCount < 600)
            kept->frame();
    }
    std::vector<double> plain;
    double firstFrame = 0, waited = 0;
    for (auto _ : state) {
        std::unique_ptr<Runtime> own;
        if (fresh) {
            own = std::make_unique<Runtime>("LoadingScene");
            if (!own->ok()) return state.SkipWithError(own->error().c_str());
        } else {
            kept->rt().scenes().loadSceneNow("LoadingScene");
        }
        Runtime& r = fresh ? *own : *kept;
        double switchMs = 0;
        int frames = 0;
        while (r.scene() != "GamePlay" && frames < 600) {
            double ms = r.frame();
            ++frames;
            if (r.scene() == "GamePlay")
                switchMs = ms;
            else if (frames > 1)
                plain.push_back(ms);
        }
        if (r.scene() != "GamePlay") return state.SkipWithError("LoadingScene never left");
        state.SetIterationTime(switchMs / 1e3);
        firstFrame += r.frame();
        waited += frames;
    }
    const double n = double(state.iterations());
    state.counters["first_frame_ms"] = firstFrame / n;
    state.counters["loading_frame_ms"] = median(plain);
    state.counters["frames_waited"] = waited / n;
}
BENCHMARK(BM_LoadingSceneToGamePlay)
    ->ArgName("fresh")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The asynchronous load (the splash screen's and the loading panel's way): from the request to
// the first frame with GamePlay active, with the longest single frame on the way.
void BM_LoadSceneAsync(benchmark::State& state) {
    buildSharedAssets();
    const bool fresh = state.range(0) != 0;
    std::unique_ptr<Runtime> kept;
    if (!fresh) {
        kept = std::make_unique<Runtime>("Empty");
        if (!kept->ok()) return state.SkipWithError(kept->error().c_str());
        kept->rt().scenes().loadSceneNow("GamePlay");
        kept->frame();
    }
    double longest = 0, frames = 0;
    for (auto _ : state) {
        std::unique_ptr<Runtime> own;
        if (fresh) {
            own = std::make_unique<Runtime>("Empty");
            if (!own->ok()) return state.SkipWithError(own->error().c_str());
        } else {
            kept->rt().scenes().loadSceneNow("Empty");
            kept->frame();
        }
        Runtime& r = fresh ? *own : *kept;
        auto t0 = Clock::now();
        auto op = eng::SceneManager::LoadSceneAsync("GamePlay");
        int count = 0;
        double most = 0;
        while (r.scene() != "GamePlay" && count < 60) {
            most = std::max(most, r.frame());
            ++count;
        }
        most = std::max(most, r.frame());  // GamePlay's first frame
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        if (!op->isDone || op->failed) return state.SkipWithError("the load did not finish");
        longest += most;
        frames += count + 1;
    }
    const double n = double(state.iterations());
    state.counters["frames"] = frames / n;
    state.counters["longest_frame_ms"] = longest / n;
}
BENCHMARK(BM_LoadSceneAsync)
    ->ArgName("fresh")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- children run in a window or for memory ------------------------------------------------

std::string arg(const std::vector<std::string>& a, const std::string& name, std::string def = "") {
    for (size_t i = 0; i + 1 < a.size(); ++i)
        if (a[i] == name) return a[i + 1];
    return def;
}

void say(const char* key, double v) {
    std::printf("= %s %.6f\n", key, v);
}

// The window as `trialbike` opens it.
std::unique_ptr<eng::Window> openWindow(std::string* error) {
    eng::WindowConfig cfg;
    cfg.title = "Trialbike";
    cfg.width = 1280;
    cfg.height = 720;
    cfg.resizable = true;
    cfg.vsync = true;
    return eng::Window::open(cfg, error);
}

void followWindow(const eng::Window& w) {
    eng::Screen::setSize(w.width(), w.height());
    eng::Screen::setOrientation(w.height() > w.width() ? eng::ScreenOrientation::Portrait
                                                       : eng::ScreenOrientation::LandscapeLeft);
}

// An empty OpenGL window: the engine's renderer clearing to a colour, nothing else. Prints the
// same first-frame line as trialbike, then runs `frames` frames and reports its memory.
int childEmptyWindow(const std::vector<std::string>& a) {
    const auto launched = Clock::now();
    const long frames = std::atol(arg(a, "--frames", "1").c_str());
    eng::QualitySettings::setQualityLevel(std::atoi(arg(a, "--quality", "0").c_str()));
    std::string error;
    auto window = openWindow(&error);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        return 2;
    }
    const auto windowOpen = Clock::now();
    const double rssWindow = statusKiB("VmRSS");
    long rssSum = 0, rssCount = 0;
    {
        eng::Engine engine;
        auto renderer = eng::createGlRenderer(&eng::Window::glProcAddress, &error);
        if (!renderer) {
            std::fprintf(stderr, "no renderer: %s\n", error.c_str());
            return 2;
        }
        eng::RenderSystem render(std::move(renderer));
        engine.addSystem(&render);
        followWindow(*window);
        eng::Object* cam = eng::Object::create("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<eng::Camera>()->clearFlags(eng::CameraClear::SolidColor);
        const auto started = Clock::now();
        for (long f = 1; f <= frames; ++f) {
            std::vector<eng::WindowEvent> events;
            window->pollEvents(events);
            engine.tick(1.0 / 60);
            auto t1 = Clock::now();
            window->swapBuffers();
            auto t2 = Clock::now();
            if (f == 1)
                std::printf(
                    "First frame presented in %.1f ms (window %.1f, game start %.1f, first frame "
                    "%.1f, swap %.1f ms; steady clock %.6f s)\n",
                    msBetween(launched, t2), msBetween(launched, windowOpen),
                    msBetween(windowOpen, started), msBetween(started, t1), msBetween(t1, t2),
                    steadySeconds(t2));
            if (f % 60 == 0 && f > frames - 300) rssSum += statusKiB("VmRSS"), ++rssCount;
        }
        engine.removeSystem(&render);
        engine.destroyAll();
    }
    say("rss_window_KiB", rssWindow);
    say("settled_KiB", rssCount ? double(rssSum) / rssCount : statusKiB("VmRSS"));
    say("hwm_KiB", statusKiB("VmHWM"));
    return 0;
}

// The game for `--seconds` of game time at 60 frames a second on simulated time, headless or
// in a window, with the throttle held from 1 s; the resident set each second, then the peak.
int childRide(const std::vector<std::string>& a) {
    const bool windowed = arg(a, "--window") == "1";
    const double seconds = std::atof(arg(a, "--seconds", "20").c_str());
    say("rss_main_KiB", statusKiB("VmRSS"));
    std::string error;
    std::unique_ptr<eng::Window> window;
    if (windowed) {
        window = openWindow(&error);
        if (!window) {
            std::fprintf(stderr, "no window: %s\n", error.c_str());
            return 2;
        }
        say("rss_window_KiB", statusKiB("VmRSS"));
    }
    Options o;
    o.mode = windowed ? Options::Mode::Play : Options::Mode::Headless;
    o.contentDir = arg(a, "--content");
    o.dataDir = arg(a, "--data-dir");
    o.scene = arg(a, "--scene");
    o.quiet = true;
    if (window) o.screenW = window->width(), o.screenH = window->height();
    GameRuntime rt;
    if (!rt.start(o, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (window) {
        followWindow(*window);
        eng::QualitySettings::setQualityLevel(std::atoi(arg(a, "--quality", "0").c_str()));
    }
    say("rss_loaded_KiB", statusKiB("VmRSS"));
    HeadlessRunner runner(rt);
    auto script = parseScript("1 key down Up\n", "ride.txt", &error);
    runner.setScript(*script);
    const long frames = long(seconds * 60 + 0.5);
    std::vector<double> frameMs;
    frameMs.reserve(size_t(frames));  // so that it does not grow while the samples are taken
    long settledSum = 0, settledCount = 0, highest = 0;
    auto started = Clock::now();
    for (long f = 1; f <= frames; ++f) {
        auto t0 = Clock::now();
        if (window) {
            std::vector<eng::WindowEvent> events;
            window->pollEvents(events);
        }
        runner.deliverDue(rt.engine().time().realtimeSinceStartup + 1.0 / 60);
        rt.frame(1.0 / 60);
        if (window) window->swapBuffers();
        frameMs.push_back(msBetween(t0, Clock::now()));
        if (f % 60 == 0) {
            long rss = statusKiB("VmRSS");
            char key[32];
            std::snprintf(key, sizeof key, "rss_%lds_KiB", f / 60);
            say(key, rss);
            highest = std::max(highest, rss);
            if (f > frames - 300) settledSum += rss, ++settledCount;
        }
    }
    say("wall_s", std::chrono::duration<double>(Clock::now() - started).count());
    say("frame_ms_median", median(frameMs));
    say("settled_KiB", settledCount ? double(settledSum) / settledCount : statusKiB("VmRSS"));
    // The kernel's resident counts are approximate (per-CPU counters, lazily kept peak), so
    // the peak is also never taken below a sample.
    say("hwm_KiB", std::max(statusKiB("VmHWM"), highest));
    if (window) say("quality", eng::QualitySettings::getQualityLevel());
    if (auto* bike = eng::Object::findObjectOfType<game::bikeController>())
        say("bike_x_m", bike->transform().position().x);
    say("level_one", hasLevelOne() ? 1 : 0);
    say("level_complete", activeObject("Canvas/pnLevelComplete") ? 1 : 0);
    rt.shutdown();
    return 0;
}

// LoadingScene to GamePlay in a window: the frames around the switch, drawn and presented.
int childWindowLoad(const std::vector<std::string>& a) {
    std::string error;
    auto window = openWindow(&error);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        return 2;
    }
    Options o;
    o.mode = Options::Mode::Play;
    o.contentDir = arg(a, "--content");
    o.dataDir = arg(a, "--data-dir");
    o.scene = "LoadingScene";
    o.quiet = true;
    o.screenW = window->width();
    o.screenH = window->height();
    GameRuntime rt;
    if (!rt.start(o, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    followWindow(*window);
    eng::QualitySettings::setQualityLevel(std::atoi(arg(a, "--quality", "0").c_str()));
    auto frame = [&](double* tickMs = nullptr) {
        auto t0 = Clock::now();
        std::vector<eng::WindowEvent> events;
        window->pollEvents(events);
        rt.frame(1.0 / 60);
        auto t1 = Clock::now();
        window->swapBuffers();
        if (tickMs) *tickMs = msBetween(t0, t1);
        return msBetween(t0, Clock::now());
    };
    std::vector<double> plain;
    double switchMs = 0, switchTick = 0;
    int frames = 0;
    while (rt.scenes().activeSceneName() != "GamePlay" && frames < 600) {
        double tick = 0;
        double ms = frame(&tick);
        ++frames;
        if (rt.scenes().activeSceneName() == "GamePlay")
            switchMs = ms, switchTick = tick;
        else if (frames > 5)
            plain.push_back(ms);
    }
    if (rt.scenes().activeSceneName() != "GamePlay") {
        std::fprintf(stderr, "LoadingScene never left\n");
        return 1;
    }
    double firstTick = 0;
    const double first = frame(&firstTick);
    std::vector<double> after;
    for (int i = 0; i < 60; ++i) after.push_back(frame());
    say("loading_frame_ms", median(plain));
    say("switch_frame_ms", switchMs);
    say("switch_tick_ms", switchTick);
    say("first_frame_ms", first);
    say("first_tick_ms", firstTick);
    say("second_frame_ms", after.front());
    say("gameplay_frame_ms", median(after));
    say("hwm_KiB", statusKiB("VmHWM"));
    rt.shutdown();
    return 0;
}

int runChildMode(const std::vector<std::string>& a) {
    const std::string kind = a.size() > 1 ? a[1] : "";
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    eng::Log::setEcho(false);
    if (kind == "empty-window") return childEmptyWindow(a);
    if (kind == "ride") return childRide(a);
    if (kind == "window-load") return childWindowLoad(a);
    std::fprintf(stderr, "unknown child '%s'\n", kind.c_str());
    return 2;
}

// ---- parents of those children -------------------------------------------------------------

void BM_WindowLoadGamePlay(benchmark::State& state) {
    const int quality = int(state.range(0));
    const bool cache = state.range(1) != 0;
    if (!ensureDisplay()) return state.SkipWithError("no display and no Xvfb");
    const std::vector<std::string> argv = {
        selfPath().string(), "--child",   "window-load",          "--content",
        contentDir(),        "--quality", std::to_string(quality)};
    auto withStore = [&] {
        auto v = argv;
        v.push_back("--data-dir");
        v.push_back(freshDir("store").string());
        return v;
    };
    const auto env = windowEnv(cache);
    Child warm = runChild(withStore(), env);  // fills the shader cache
    if (!warm.ok()) return state.SkipWithError(("the child failed: " + warm.tail()).c_str());
    std::map<std::string, double> sum;
    for (auto _ : state) {
        Child c = runChild(withStore(), env);
        auto kv = keyValues(c.output);
        if (!c.ok() || !kv.count("first_frame_ms"))
            return state.SkipWithError(("the child failed: " + c.tail()).c_str());
        state.SetIterationTime((kv["switch_frame_ms"] + kv["first_frame_ms"]) / 1e3);
        for (auto& [k, v] : kv) sum[k] += v;
    }
    const double n = double(state.iterations());
    for (const char* k : {"loading_frame_ms", "switch_frame_ms", "switch_tick_ms", "first_frame_ms",
                          "first_tick_ms", "second_frame_ms", "gameplay_frame_ms"})
        state.counters[k] = sum[k] / n;
    state.counters["peak_rss_MiB"] = sum["hwm_KiB"] / n / 1024;
}
BENCHMARK(BM_WindowLoadGamePlay)
    ->ArgNames({"quality", "cache"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_RideMemory(benchmark::State& state) {
    const int which = int(state.range(0));
    const bool windowed = which >= 2;
    if (windowed && !ensureDisplay()) return state.SkipWithError("no display and no Xvfb");
    std::vector<std::string> argv;
    if (which == 2) {
        argv = {selfPath().string(), "--child", "empty-window", "--frames", "1200"};
    } else {
        const bool gameplay = which == 1 || which >= 4;
        argv = {selfPath().string(),
                "--child",
                "ride",
                "--window",
                windowed ? "1" : "0",
                "--scene",
                gameplay ? "GamePlay" : "Empty",
                "--quality",
                which == 5 ? "1" : "0",
                "--seconds",
                "20",
                "--content",
                contentDir()};
    }
    auto withStore = [&] {
        auto v = argv;
        v.push_back("--data-dir");
        v.push_back(freshDir("store").string());
        return v;
    };
    // With a cold shader cache llvmpipe keeps more of its compiler's memory (about 7 MiB at
    // quality 0); a first run fills the cache, as the game's earlier launches would have.
    if (windowed && !runChild(withStore(), windowEnv(true)).ok())
        return state.SkipWithError("the warm-up run failed");
    for (auto _ : state) {
        Child c = runChild(withStore(), windowEnv(true));
        auto kv = keyValues(c.output);
        if (!c.ok() || !kv.count("hwm_KiB"))
            return state.SkipWithError(("the child failed: " + c.tail()).c_str());
        state.SetIterationTime(kv.count("wall_s") ? kv["wall_s"] : 0);
        for (auto& [k, v] : kv) {
            // Of the samples each second, those at 5, 10 and 20 s (the rest show the same).
            if (k.rfind("rss_", 0) == 0 && std::isdigit(static_cast<unsigned char>(k[4])) &&
                k != "rss_5s_KiB" && k != "rss_10s_KiB" && k != "rss_20s_KiB")
                continue;
            if (k.size() > 4 && k.compare(k.size() - 4, 4, "_KiB") == 0)
                state.counters[k.substr(0, k.size() - 4) + "_MiB"] = v / 1024;
            else
                state.counters[k] = v;
        }
    }
}
BENCHMARK(BM_RideMemory)
    ->ArgName("case")
    ->DenseRange(0, 5)
    ->Iterations(1)
    ->Repetitions(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

void cleanUp() {
    stopXvfb();
    std::error_code ec;
    fs::remove_all(fs::temp_directory_path() / ("tb_game_bench_" + std::to_string(::getpid())), ec);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--child") return runChildMode(args);
    std::atexit(cleanUp);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
