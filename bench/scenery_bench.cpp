// Scenery benchmarks: the per-frame cost of the curved world and of ambient movers, the
// spawner's placement of a piece, and the frame rate of a riding area with and without its
// scenery in a 1280x720 window (run under Xvfb with Mesa's software renderer).
//
//   xvfb-run -a -s "-screen 0 1280x720x24" ./bench_scenery --benchmark_min_time=2
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_runtime.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/gl_api.h"
#include "engine/render/quality.h"
#include "engine/store/settings_store.h"
#include "scenery/auto_move_and_rotate.h"
#include "scenery/curve_controller.h"
#include "scenery/object_creator_on_scene.h"
#include "scenery/object_rotate.h"
#include "scenery/trignometric_movement.h"

namespace {

namespace fs = std::filesystem;

// An engine with a main camera and nothing else.
struct Stage {
    eng::Engine engine;
    Stage() {
        eng::Object* cam = eng::Object::create("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<eng::Camera>();
    }
    ~Stage() { engine.destroyAll(); }
};

// Ambient movers of the three kinds the levels use, in equal shares.
void addMovers(int n) {
    for (int i = 0; i < n; ++i) {
        eng::Object* o = eng::Object::create("Prop" + std::to_string(i));
        o->transform().setPosition({float(i), 0, 20});
        switch (i % 3) {
            case 0:
                o->addComponent<game::ObjectRotate>()->speedVector = {0, 0, -40};
                break;
            case 1: {
                auto* t = o->addComponent<game::TrignometricMovement>();
                t->CheckForSin_Y_Move = t->CheckForSin_Z_Rotate = true;
                t->MovementDistance = {0, 0.2f, 0};
                t->MovementFrequency = {0, 1.3f, 0};
                t->RoationAngle = {0, 0, 5};
                t->RotationFrequency = {0, 0, 0.9f};
                break;
            }
            default:
                o->addComponent<game::AutoMoveAndRotate>()->moveUnitsPerSecond.value = {0.6f, 0, 0};
        }
    }
}

// The whole frame of an engine holding `movers` movers and, with `curve`, a curved world; the
// baseline of the others is the engine with neither.
void BM_SceneryFrame(benchmark::State& state) {
    const bool curve = state.range(0) != 0;
    const int movers = int(state.range(1));
    Stage stage;
    if (curve) {
        auto* c = eng::Object::create("CurvedWorld")->addComponent<game::CurveController>();
        c->EndX = 0.0015f;
        c->EndY = 0.001f;
        c->TimeToChange = 6;
        c->Distance = 0.3f;
        c->canUpdate = true;
    }
    addMovers(movers);
    stage.engine.tick(1.0 / 60);
    for (auto _ : state) stage.engine.tick(1.0 / 60);
}
BENCHMARK(BM_SceneryFrame)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 500})
    ->Args({1, 500})
    ->Unit(benchmark::kMicrosecond);

// The owner rides one DistanceToCreate on each frame and the spawner sets the next piece (of
// 21 objects) end to end: from its pool (0) or as a new copy, the oldest destroyed (1).
void BM_SpawnerPlacement(benchmark::State& state) {
    Stage stage;
    std::vector<eng::Object*> templates;
    for (int i = 0; i < 8; ++i) {
        eng::Object* t = stage.engine.newObject("Piece" + std::to_string(i), true);
        for (int k = 0; k < 20; ++k) {  // a piece of some size: markers, props
            eng::Object* c = stage.engine.newObject(k == 0 ? "End" : "Part", true);
            c->transform().setParent(&t->transform(), false);
            c->transform().setLocalPosition({k == 0 ? 12.f : float(k) * 0.5f, 0, 0});
        }
        templates.push_back(t);
    }
    eng::Object* owner = eng::Object::create("Bike");
    owner->setTag("Player");
    eng::Object* cursor = eng::Object::create("Cursor");
    eng::Object* o = eng::Object::create("Pieces", &cursor->transform());
    o->setActive(false);
    auto* s = o->addComponent<game::ObjectCreatorOnScene>();
    for (auto* t : templates) s->EasyObjects.emplace_back(t);
    s->currentSelection = game::ReferencePoint::EndObjectPosition;
    s->SelectedGenType =
        state.range(0) ? game::Generationtype::NewObjectEveryTime : game::Generationtype::poolBased;
    s->DestroyDelayTime = 0.5f;
    s->DistanceToCreate = 12;
    s->DistanceToStopCreating = 1e9f;
    o->setActive(true);
    stage.engine.tick(1.0 / 60);
    float x = 0;
    for (auto _ : state) {
        x += 12;
        owner->transform().setPosition({x, 0, 0});
        stage.engine.tick(1.0 / 60);
    }
    // Pieces placed per frame run: a frame without a physics step places none.
    state.counters["placed_per_frame"] =
        double(s->CreatedObjCount) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_SpawnerPlacement)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- a riding area in a window --------------------------------------------------------------

constexpr int kWidth = 1280, kHeight = 720;

eng::Window* benchWindow(std::string* error) {
    static std::unique_ptr<eng::Window> window = [error] {
        eng::WindowConfig cfg;
        cfg.width = kWidth;
        cfg.height = kHeight;
        cfg.vsync = false;
        cfg.resizable = false;
        return eng::Window::open(cfg, error);
    }();
    if (window) {
        window->makeCurrent();
        eng::gl::load(&eng::Window::glProcAddress);
    }
    return window.get();
}

// A copy of the game's content whose level templates have no "Scenery" (the backdrop, props,
// clouds and their movers), made once.
const std::string& contentWithoutScenery() {
    static const std::string dir = [] {
        fs::path root =
            fs::temp_directory_path() / ("tb_scenery_bench_" + std::to_string(getpid()));
        fs::copy(TB_SOURCE_DIR "/content", root, fs::copy_options::recursive);
        for (auto& e : fs::directory_iterator(root / "templates" / "levels")) {
            std::ifstream in(e.path());
            auto j = nlohmann::ordered_json::parse(in, nullptr, true, true);
            auto& kids = j["children"];
            for (size_t i = 0; i < kids.size(); ++i)
                if (kids[i].value("name", "") == "Scenery") kids.erase(i--);
            std::ofstream(e.path()) << j.dump();
        }
        std::atexit([] { fs::remove_all(dir); });
        return root.string();
    }();
    return dir;
}

// "GamePlay" on level range(0) at quality range(2), with its scenery (range(1) = 1) or without
// it, at the start of the level (the bend swinging, the props moving), 1/60 s per frame.
void BM_AreaFrame(benchmark::State& state) {
    std::string error;
    eng::Window* window = benchWindow(&error);
    if (!window) {
        state.SkipWithError(("no OpenGL window (run under xvfb-run): " + error).c_str());
        return;
    }
    const bool scenery = state.range(1) != 0;
    Options o;
    o.mode = Options::Mode::Play;
    o.scene = "GamePlay";
    o.quiet = true;
    o.contentDir = scenery ? TB_SOURCE_DIR "/content" : contentWithoutScenery();
    o.screenW = window->width();
    o.screenH = window->height();
    fs::path data =
        fs::temp_directory_path() / ("tb_scenery_bench_data_" + std::to_string(getpid()));
    fs::create_directories(data);
    o.dataDir = data.string();
    {
        // The level to ride, stored as the game stores it.
        eng::SettingsStore store;
        store.open(o.dataDir);
        store.setInt("level", int(state.range(0)));
        store.close();
    }
    auto rt = std::make_unique<GameRuntime>();
    if (!rt->start(o, &error)) {
        state.SkipWithError(("GamePlay does not start: " + error).c_str());
        return;
    }
    eng::QualitySettings::setQualityLevel(int(state.range(2)));
    eng::Screen::setSize(window->width(), window->height());
    for (int i = 0; i < 30; ++i) {
        rt->frame(1.0 / 60);
        window->swapBuffers();
    }
    for (auto _ : state) {
        rt->frame(1.0 / 60);
        window->swapBuffers();
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    rt.reset();
    fs::remove_all(data);
}
BENCHMARK(BM_AreaFrame)
    ->ArgsProduct({{1, 11, 21}, {1, 0}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
