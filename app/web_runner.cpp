// The game in the browser: the page's canvas is the window, and the browser runs the frames
// (one per animation frame). The settings store lives in the page's persistent storage
// (IndexedDB through emscripten's file system): it is loaded before the game starts, and
// written back after each flush that saved something and when the page is hidden.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "app/game_runtime.h"
#include "app/headless_runner.h"
#include "app/state_dump.h"
#include "app/window_runner.h"
#include "engine/core/log.h"
#include "engine/input/sdl_input.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "engine/render/scene_scale_controller.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace {

// Where the persistent storage is mounted; the store's folder unless --data-dir names another.
constexpr const char* kPersistentDir = "/persistent";

// Mounts IndexedDB-backed storage at `dir` and loads it; calls tb_web_storage_ready(ok) when
// done. Without IndexedDB (some private windows) the folder stays in memory.
// clang-format off
EM_JS(void, tb_web_mount_storage, (const char* dirPtr), {
    var dir = UTF8ToString(dirPtr);
    Module.tbStorage = {syncing : false, again : false, syncs : 0, error : ""};
    try {
        FS.mkdirTree(dir);
        FS.mount(IDBFS, {}, dir);
    } catch (e) {
        Module.tbStorage.error = String(e);
        _tb_web_storage_ready(0);
        return;
    }
    FS.syncfs(true, function(err) {
        if (Module.tbTimes) Module.tbTimes.storage = performance.now();
        if (err) Module.tbStorage.error = String(err);
        _tb_web_storage_ready(err ? 0 : 1);
    });
    // clang-format on
});

// Writes the storage back to IndexedDB; a request during a write runs once that one is done.
// clang-format off
EM_JS(void, tb_web_sync_storage, (), {
    var s = Module.tbStorage;
    if (!s || s.error) return;
    if (s.syncing) {
        s.again = true;
        return;
    }
    s.syncing = true;
    FS.syncfs(false, function(err) {
        s.syncing = false;
        if (err) {
            console.warn("Trialbike: could not write the browser storage: " + err);
        } else {
            s.syncs++;
        }
        if (s.again) {
            s.again = false;
            _tb_web_sync_storage_again();
        }
    });
    // clang-format on
});

// clang-format off
EM_JS(void, tb_web_storage_error, (char* out, int size), {
    stringToUTF8(Module.tbStorage ? Module.tbStorage.error : "", out, size);
});
// clang-format on

// Records when a scene's first frame was shown, in milliseconds since the page started
// loading (the browser's time origin), for the page and its tests.
// clang-format off
EM_JS(void, tb_web_scene_shown, (const char* name, double ms), {
    Module.tbSceneShown = Module.tbSceneShown || {};
    var n = UTF8ToString(name);
    if (!(n in Module.tbSceneShown)) Module.tbSceneShown[n] = ms;
    if (Module.onSceneShown) Module.onSceneShown(n, ms);
});
// clang-format on

void followWindowSize(int w, int h) {
    eng::Screen::setSize(w, h);
    eng::Screen::setOrientation(h > w ? eng::ScreenOrientation::Portrait
                                      : eng::ScreenOrientation::LandscapeLeft);
}

struct WebGame {
    Options options;
    std::unique_ptr<eng::Window> window;
    std::unique_ptr<GameRuntime> rt;
    eng::SdlInput input;
    std::vector<eng::WindowEvent> events;
    eng::RenderSystem* render = nullptr;
    // The 3D scene's share of the canvas follows how fast frames come, unless the page fixed it.
    eng::SceneScaleController sceneScale;
    float fixedSceneScale = 0;  // 0: chosen by sceneScale
    std::string lastScene;
    double lastMs = 0;
    double lastWorkMs = 0;  // the previous frame callback's own time
    bool lastDrew = false;
    double busyMs = 0;   // time spent in the frame callback, summed
    long frames = 0;     // frame callbacks
    long presented = 0;  // frames that drew a new picture
    bool running = false;
};

WebGame* gGame = nullptr;

// Flushes the store; the flush's saved listener then writes the storage back.
void saveNow() {
    if (gGame && gGame->rt) gGame->rt->store().flush();
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (!gGame || !gGame->running) return EM_FALSE;
    if (e->hidden) {
        // A hidden page may be closed without another word: keep what is held, let go of
        // what is pressed.
        gGame->input.releaseAll();
        saveNow();
        tb_web_sync_storage();
    }
    return EM_FALSE;
}

const char* onBeforeUnload(int, const void*, void*) {
    saveNow();
    tb_web_sync_storage();
    return nullptr;  // no question to the player
}

// Sets the 3D scene's share of the canvas for the next frame from the interval since the
// previous frame, which drew.
void followSceneScale(WebGame& g, double intervalMs) {
    if (!g.render) return;
    eng::Renderer& r = g.render->renderer();
    const float s =
        g.fixedSceneScale > 0 ? g.fixedSceneScale : g.sceneScale.onFrame(intervalMs, g.lastWorkMs);
    if (s != r.sceneScale()) {
        r.setSceneScale(s);
        g.render->invalidate();
    }
}

void frame() {
    WebGame& g = *gGame;
    const double now = emscripten_get_now();
    const double intervalMs = now - g.lastMs;
    g.lastMs = now;
    if (g.lastDrew) followSceneScale(g, intervalMs);
    g.events.clear();
    g.window->pollEvents(g.events);
    for (const eng::WindowEvent& e : g.events) {
        if (e.type != eng::WindowEventType::Resize) continue;
        followWindowSize(e.width, e.height);
        if (g.render) g.render->invalidate();
    }
    g.input.feed(g.events);
    if (eng::UISystem* ui = eng::UISystem::current())
        ui->events().setMousePosition(g.input.mousePosition());
    int rw = 0, rh = 0;
    bool full = false;
    if (eng::Screen::takeResolutionRequest(rw, rh, full) && full != g.window->fullscreen())
        g.window->setFullscreen(full);
    if (eng::Application::isQuitRequested()) {
        // A page cannot close itself; the game stops and says so.
        emscripten_cancel_main_loop();
        g.input.releaseAll();
        g.rt->shutdown();
        tb_web_sync_storage();
        g.running = false;
        EM_ASM({
            if (Module.onQuit) Module.onQuit();
        });
        return;
    }
    g.rt->frame(std::max(0.0, intervalMs / 1000.0));
    ++g.frames;
    // A frame that looks like the one shown is not drawn; the page then keeps showing that one.
    g.lastDrew = !g.render || g.render->drewLastFrame();
    if (g.lastDrew) ++g.presented;
    const std::string& scene = g.rt->scenes().activeSceneName();
    if (scene != g.lastScene) {
        g.lastScene = scene;
        tb_web_scene_shown(scene.c_str(), emscripten_get_now());
    }
    if (g.lastDrew && g.presented == 1) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "First frame presented in %.1f ms after the page started loading",
                      emscripten_get_now());
        eng::Log::info(line);
    }
    g.lastWorkMs = emscripten_get_now() - now;
    g.busyMs += g.lastWorkMs;
}

void startGame(bool storageOk) {
    WebGame& g = *gGame;
    if (!storageOk) {
        char why[256];
        tb_web_storage_error(why, sizeof why);
        eng::Log::warning(std::string("The browser's storage cannot be used (") + why +
                          "); progress lasts only until the page is closed");
    }
    eng::WindowConfig cfg;
    std::string error;
    g.window = eng::Window::open(cfg, &error);
    if (!g.window) {
        std::fprintf(stderr, "trialbike: cannot draw: %s\n", error.c_str());
        EM_ASM({
            if (Module.onFatal)
                Module.onFatal("This browser cannot show the game: it has no WebGL 2.");
        });
        return;
    }
    Options o = g.options;
    o.mode = Options::Mode::Play;
    o.screenW = g.window->width();
    o.screenH = g.window->height();
    if (o.orientation.empty()) o.orientation = o.screenH > o.screenW ? "portrait" : "landscape";
    g.rt = std::make_unique<GameRuntime>();
    if (!g.rt->start(o, &error)) {
        std::fprintf(stderr, "trialbike: %s\n", error.c_str());
        EM_ASM(
            {
                if (Module.onFatal) Module.onFatal("The game could not start: " + UTF8ToString($0));
            },
            error.c_str());
        return;
    }
    g.rt->store().setSavedListener([] { tb_web_sync_storage(); });
    g.render = dynamic_cast<eng::RenderSystem*>(g.rt->system("render"));
    if (g.render) g.render->setSkipUnchangedFrames(true);
    followWindowSize(g.window->width(), g.window->height());
    g.window->setTitle(eng::Application::productName());
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    emscripten_set_beforeunload_callback(nullptr, onBeforeUnload);
    g.running = true;
    g.lastMs = emscripten_get_now();
    emscripten_set_main_loop(frame, 0, 0);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void tb_web_storage_ready(int ok) {
    startGame(ok != 0);
}

EMSCRIPTEN_KEEPALIVE void tb_web_sync_storage_again() {
    tb_web_sync_storage();
}

// For the page and its tests: the game's state as JSON (scene, time, objects with their texts,
// the store, the log); "{}" before the game runs.
EMSCRIPTEN_KEEPALIVE const char* tb_web_state() {
    static std::string text;
    text = gGame && gGame->rt && gGame->running ? dumpState(*gGame->rt).dump() : "{}";
    return text.c_str();
}

// The screen rectangle of the active control with that object name or label, in drawable
// pixels with the origin at the lower left, with the drawable size: {"x","y","w","h",
// "screenW","screenH"}; "{}" when there is none.
EMSCRIPTEN_KEEPALIVE const char* tb_web_control(const char* name) {
    static std::string text;
    text = "{}";
    if (!gGame || !gGame->running || !name) return text.c_str();
    eng::Object* o = findControl(name);
    auto* rect = o ? o->getComponent<eng::RectTransform>() : nullptr;
    if (!rect) return text.c_str();
    const eng::ScreenRect r = rect->screenRect();
    nlohmann::json j = {{"x", r.x},
                        {"y", r.y},
                        {"w", r.width},
                        {"h", r.height},
                        {"screenW", gGame->window->width()},
                        {"screenH", gGame->window->height()}};
    text = j.dump();
    return text.c_str();
}

// Frames drawn, frame callbacks and the milliseconds spent in them, for frame-rate
// measurements.
EMSCRIPTEN_KEEPALIVE double tb_web_frames() {
    return gGame ? double(gGame->presented) : 0;
}
EMSCRIPTEN_KEEPALIVE double tb_web_callbacks() {
    return gGame ? double(gGame->frames) : 0;
}
EMSCRIPTEN_KEEPALIVE double tb_web_busy_ms() {
    return gGame ? gGame->busyMs : 0;
}

// What the last frame drew: {"passes","drawCalls","shadowDrawCalls","triangles",
// "batch2dCommands"}.
EMSCRIPTEN_KEEPALIVE const char* tb_web_render_stats() {
    static std::string text;
    eng::RenderStats st =
        gGame && gGame->render ? gGame->render->renderer().stats() : eng::RenderStats{};
    text = nlohmann::json{{"passes", st.passes},
                          {"drawCalls", st.drawCalls},
                          {"shadowDrawCalls", st.shadowDrawCalls},
                          {"triangles", st.triangles},
                          {"batch2dCommands", st.batch2dCommands}}
               .dump();
    return text.c_str();
}

// The 3D scene's share of the canvas's size now; a share in (0, 1] fixes it, 0 lets the
// frame rate choose it again.
EMSCRIPTEN_KEEPALIVE double tb_web_scene_scale() {
    return gGame && gGame->render ? gGame->render->renderer().sceneScale() : 1.0;
}
EMSCRIPTEN_KEEPALIVE void tb_web_fix_scene_scale(double share) {
    if (!gGame) return;
    gGame->fixedSceneScale = share > 0 && share <= 1 ? float(share) : 0.0f;
    if (gGame->fixedSceneScale == 0) gGame->sceneScale.restartWindow();
}

}  // extern "C"

// The browser build's entry: mounts the persistent storage; the game starts once it is loaded.
int runWindowed(const Options& options) {
    static WebGame game;
    gGame = &game;
    game.options = options;
    if (game.options.dataDir.empty()) game.options.dataDir = kPersistentDir;
    tb_web_mount_storage(game.options.dataDir.c_str());
    return 0;
}
