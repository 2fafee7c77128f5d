// Drawing benchmarks: a riding scene at 1280x720 in a window (run under Xvfb with Mesa's
// software renderer), at quality 0 and 1, and the CPU side of a frame on its own.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" ./bench_render --benchmark_min_time=3
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>

#include <unistd.h>
#include <filesystem>

#include "app/game_runtime.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/gl_api.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/quality.h"
#include "engine/render/render_system.h"
#include "engine/render/shader_globals.h"

using namespace eng;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// CPU time of the calling thread only. Time spent waiting, or worked off by other threads such as
// those of a software renderer, does not show up here, so this can be far below the wall time of a
// frame.
double threadCpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Resident memory of this process as the kernel reports it, in KiB, or 0 if the entry cannot be
// read.
long residentKiB() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            in >> kb;
            return kb;
        }
        // The word just read was another entry's name, so the rest of its line is thrown away and
        // the next read starts at the following name. The string serves as scratch space here.
        std::getline(in, key);
    }
    return 0;
}

void releaseCourse();

// One window for the whole run: SDL does not always reconnect to the display for a second.
Window* benchWindow(std::string* error) {
    // The initialiser runs once, on the first call, and its result is kept even when opening
    // failed: later calls do not try again.
    static std::unique_ptr<Window> window = [error] {
        WindowConfig cfg;
        cfg.width = kWidth;
        cfg.height = kHeight;
        cfg.vsync = false;
        cfg.resizable = false;
        auto w = Window::open(cfg, error);
        // The scene's GL objects go before the context does.
        std::atexit(releaseCourse);
        return w;
    }();
    if (window) {
        // Done on every call, not just the first, so each benchmark that asks for the window
        // starts with its context current and the GL functions loaded.
        window->makeCurrent();
        gl::load(&Window::glProcAddress);
    }
    return window.get();
}

// Each call makes a new material. Objects share one only when they are handed the same pointer, as
// the scenery in Course::build() is.
std::shared_ptr<Material> mat(ShaderKind kind, Color c) {
    auto m = std::make_shared<Material>(kind);
    m->color(c);
    return m;
}

// The position is relative to the parent, or to the world without one. The size goes into the mesh
// filter and not into the transform's scale, so children are not stretched by it.
Object* shape(const char* name, MeshShape s, Vec3 size, Vec3 pos,
              const std::shared_ptr<Material>& m, Transform* parent = nullptr) {
    Object* o = Object::create(name, parent);
    o->transform().setLocalPosition(pos);
    auto* f = o->addComponent<MeshFilter>();
    f->shape = s;
    f->size = size;
    o->addComponent<MeshRenderer>()->sharedMaterial(m);
    return o;
}

// A course like the game's: a long bent ground strip, rocks, ramps, trees and crates along
// it, a bike with its rider, a sky, the sun, and the riding interface on top.
struct Course {
    // Comes first so that it is built before the render system and outlives it: members are
    // destroyed in reverse order.
    Engine engine;
    Window* window = nullptr;
    std::unique_ptr<RenderSystem> render;
    Transform* camera = nullptr;
    Transform* bike = nullptr;
    std::string error;
    std::shared_ptr<Font> font;
    // Kept next to its id so that runFrames() can take the interface off for the clear-only
    // baseline and put the same one back. It captures this, so a Course must stay at one address
    // while the overlay is registered.
    OverlayFn overlay;
    int overlayId = 0;
    Camera* cameraComponent = nullptr;

    bool open() {
        window = benchWindow(&error);
        // Failing here or at the renderer leaves render null, which is what course() tests to tell
        // a usable scene from a failed one. The reason is in error.
        if (!window) return false;
        auto r = createGlRenderer(&Window::glProcAddress, &error);
        if (!r) return false;
        render = std::make_unique<RenderSystem>(std::move(r));
        Screen::setSize(window->width(), window->height());
        build();
        return true;
    }

    void build() {
        auto grass = mat(ShaderKind::Scenery, Color::hex(0x5c9e3a));
        auto dirt = mat(ShaderKind::Scenery, Color::hex(0x7a5a3a));
        auto rock = mat(ShaderKind::Scenery, Color::hex(0x8a8a88));
        auto wood = mat(ShaderKind::Scenery, Color::hex(0xa0703a));
        auto leaves = mat(ShaderKind::Scenery, Color::hex(0x2f7a2f));
        auto paint = mat(ShaderKind::Standard, Color::hex(0xd03020));
        auto metal = mat(ShaderKind::Standard, Color::hex(0x333338));
        auto skin = mat(ShaderKind::Standard, Color::hex(0xe0b090));
        auto sky = mat(ShaderKind::Sky, Color::white());
        RenderSettings::skybox(sky);
        // Global shader values, not tied to a material. BM_VisibleObjects sets the same three
        // numbers, so its boxes are bent like this scenery.
        Shader::setGlobalFloat("_CurvatureX", 0.0015f);
        Shader::setGlobalFloat("_CurvatureY", -0.001f);
        Shader::setGlobalFloat("_Dist", 1.0f);

        Object* ground = Object::create("Ground");
        auto* f = ground->addComponent<MeshFilter>();
        f->shape = MeshShape::TerrainStrip;
        // 301 points from x = -50 to 550, which leaves ground beyond both ends of the bike's ride
        // from -30 to 470.
        for (int i = 0; i <= 300; ++i) {
            float x = -50.0f + i * 2.0f;
            // advance() repeats this height formula to place the bike on the ground. Change both
            // together, or the bike floats or sinks.
            f->outline.push_back({x, 2.5f * std::sin(x * 0.07f) + 1.2f * std::sin(x * 0.23f)});
        }
        f->depth = 8;
        f->frontZ = -4;
        f->bottom = -15;
        ground->addComponent<MeshRenderer>()->sharedMaterials({grass, dirt});
        // Scenery behind the track: hills of rock and rows of trees.
        for (int i = 0; i < 40; ++i) {
            // Spread from x = -40 to 506, behind the whole ride. Sizes and depths vary with the
            // remainder of i and not with random numbers, so every run draws the same scene.
            float x = -40.0f + i * 14.0f;
            shape("Rock", MeshShape::Sphere, {3.0f + (i % 3), 2.5f, 3},
                  {x, -1.0f, 6.0f + (i % 4) * 3.0f}, rock);
            // An empty parent that only places the tree: trunk and crown are its children, so one
            // position moves both.
            Object* tree = Object::create("Tree");
            tree->transform().setLocalPosition({x + 5, 0, 10.0f + (i % 5) * 4.0f});
            shape("Trunk", MeshShape::Cylinder, {0.5f, 4, 0.5f}, {0, 2, 0}, wood,
                  &tree->transform());
            shape("Crown", MeshShape::Sphere, {3, 3, 3}, {0, 5, 0}, leaves, &tree->transform());
        }
        // Obstacles on the track.
        for (int i = 0; i < 30; ++i)
            shape("Crate", MeshShape::Box, {1.2f, 1.2f, 1.2f}, {-20.0f + i * 18.0f, 3.0f, 0}, wood);
        // The bike: frame, wheels, rider.
        Object* b = Object::create("Bike");
        bike = &b->transform();
        shape("Body", MeshShape::Box, {1.6f, 0.4f, 0.3f}, {0, 0.9f, 0}, paint, bike);
        shape("Tank", MeshShape::Box, {0.6f, 0.3f, 0.35f}, {0.2f, 1.2f, 0}, paint, bike);
        for (float x : {-0.75f, 0.75f}) {
            Object* w =
                shape("Wheel", MeshShape::Cylinder, {0.8f, 0.25f, 0.8f}, {x, 0.4f, 0}, metal, bike);
            // The cylinder's axis is y, as for the trunks. A quarter turn about x lays it along z,
            // across the riding direction, and the 0.25 becomes the wheel's width.
            w->transform().setLocalEulerAngles({90, 0, 0});
        }
        shape("Torso", MeshShape::Box, {0.35f, 0.7f, 0.3f}, {-0.1f, 1.6f, 0}, metal, bike);
        shape("Head", MeshShape::Sphere, {0.35f, 0.35f, 0.35f}, {-0.05f, 2.15f, 0}, skin, bike);
        for (float z : {-0.12f, 0.12f}) {
            shape("Arm", MeshShape::Box, {0.6f, 0.12f, 0.12f}, {0.2f, 1.7f, z}, metal, bike);
            shape("Leg", MeshShape::Box, {0.15f, 0.6f, 0.15f}, {-0.1f, 1.0f, z}, metal, bike);
        }

        Object* cam = Object::create("Main Camera");
        cam->setTag("MainCamera");
        camera = &cam->transform();
        auto* c = cameraComponent = cam->addComponent<Camera>();
        c->fieldOfView(60);
        c->farClipPlane(400);
        c->allowHDR(true);
        Object* sun = Object::create("Sun");
        sun->transform().setLocalEulerAngles({50, -30, 0});
        sun->addComponent<Light>();

        font = Font::get("DejaVuSans-Bold");
        // Runs for each drawn frame, so the sprite look-ups and text layout in it are part of the
        // measured cost, like an interface that is drawn anew every time.
        overlay = [this](Batch2D& b) {
            auto panel = Sprites::get("panel");
            SpriteDrawOptions sliced;
            sliced.type = ImageType::Sliced;
            b.sprite(*panel, {20, 640, 220, 60}, {0, 0, 0, 0.5f}, sliced);
            TextStyle st;
            st.size = 32;
            st.alignment = TextAnchor::MiddleLeft;
            b.text(*font, "1000 $", {40, 640, 200, 60}, Color::white(), st);
            st.size = 20;
            st.alignment = TextAnchor::UpperRight;
            b.text(*font, "60 FPS  Y: 0.00\nres 1280x720", {900, 600, 360, 100}, Color::white(),
                   st);
            const char* icons[] = {"pause", "sound_on", "retry"};
            for (int i = 0; i < 3; ++i)
                b.sprite(*Sprites::get(icons[i]), {1200.0f - i * 70, 640, 56, 56}, Color::white());
            for (int i = 0; i < 4; ++i) {
                b.sprite(*Sprites::get("circle"), {30.0f + i * 150, 30, 120, 120},
                         {1, 1, 1, 0.35f});
                b.sprite(*Sprites::get(i % 2 ? "arrow_right" : "arrow_left"),
                         {60.0f + i * 150, 60, 60, 60}, Color::white());
            }
            SpriteDrawOptions fill;
            fill.type = ImageType::Filled;
            fill.fillAmount = 0.6f;
            b.sprite(*Sprites::get("ring"), {600, 600, 80, 80}, {1, 0.8f, 0, 1}, fill);
        };
        overlayId = render->addOverlay(0, overlay);
    }

    // Rides the bike along and the camera after it, as a frame of the game would.
    void advance(int frame) {
        // Moves 0.15 m per frame and wraps after 500 m, about 3333 frames. Frame 100 gives x =
        // -15. The position depends on the frame number alone, so runs with the same frames see
        // the same views.
        float x = -30.0f + std::fmod(frame * 0.15f, 500.0f);
        bike->setLocalPosition({x, 2.5f * std::sin(x * 0.07f) + 1.2f * std::sin(x * 0.23f), 0});
        camera->setLocalPosition({x + 2, bike->localPosition().y + 3, -12});
        camera->setLocalEulerAngles({10, 0, 0});
    }
};

// One scene shared by the benchmarks that call course(), so whatever one of them changes in it has
// to be undone before the next one runs.
std::unique_ptr<Course> g_course;
// Set before the attempt, so a failed set-up is reported once and not repeated for each benchmark.
bool g_courseTried = false;

void releaseCourse() {
    g_course.reset();
}

Course* course() {
    if (!g_courseTried) {
        g_courseTried = true;
        g_course = std::make_unique<Course>();
        if (!g_course->open()) std::fprintf(stderr, "render bench: %s\n", g_course->error.c_str());
    }
    // A Course whose open() failed is still held here, so the test for its renderer is needed as
    // well as the one for the pointer.
    if (!g_course || !g_course->render) return nullptr;
    return g_course.get();
}

void runFrames(benchmark::State& state, bool empty) {
    Course* c = course();
    if (!c) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    QualitySettings::setQualityLevel(static_cast<int>(state.range(0)));
    // The renderers are collected first and switched off in a loop of their own, because disabling
    // one could change the active list while it is being walked. The same list tells which ones to
    // switch on again.
    std::vector<MeshRenderer*> hidden;
    if (empty) {
        for (MeshRenderer* r : MeshRenderer::active()) hidden.push_back(r);
        c->render->removeOverlay(c->overlayId);
        c->cameraComponent->clearFlags(CameraClear::SolidColor);
    }
    for (MeshRenderer* r : hidden) r->setEnabled(false);
    // Warm up: shaders compile and buffers upload before timing.
    for (int i = 0; i < 5; ++i) {
        // The warm-up uses the first five camera positions, the same ones the timed loop begins
        // with.
        c->advance(i);
        c->render->render();
        c->window->swapBuffers();
    }
    // The first two add up milliseconds and cpu adds up seconds, hence the factor 1e3 on that
    // counter alone.
    double prepare = 0, submit = 0, cpu = 0;
    int frame = 0;
    for (auto _ : state) {
        // Moving the scene is outside the thread CPU figure but inside the loop, so it does count
        // in the frame time and the fps.
        c->advance(frame++);
        double t0 = threadCpuSeconds();
        c->render->render();
        c->window->swapBuffers();
        cpu += threadCpuSeconds() - t0;
        prepare += c->render->prepareMs();
        submit += c->render->submitMs();
    }
    // Puts the shared scene back as it was. Adding the overlay again returns an id that must be
    // stored, or the next clear-only run would remove the wrong one.
    for (MeshRenderer* r : hidden) r->setEnabled(true);
    if (empty) {
        c->overlayId = c->render->addOverlay(0, c->overlay);
        c->cameraComponent->clearFlags(CameraClear::Skybox);
    }
    double n = static_cast<double>(state.iterations());
    // The library divides this by the elapsed time, which is wall time because the benchmark is
    // registered with UseRealTime.
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["prepare_ms"] = prepare / n;
    state.counters["submit_ms"] = submit / n;
    state.counters["main_thread_cpu_ms"] = cpu / n * 1e3;
    // Taken from the last frame drawn, not averaged like the times above, so it depends on where
    // the ride stopped.
    state.counters["draw_calls"] = c->render->renderer().stats().drawCalls;
    state.counters["rss_MiB"] = residentKiB() / 1024.0;
}

// Everything a frame draws, at 1280x720, including the swap to the window.
void BM_Frame(benchmark::State& state) {
    runFrames(state, false);
}
// The argument is the quality level. Wall time is used because a frame also waits for the driver
// and the display, which this thread's CPU time would miss.
BENCHMARK(BM_Frame)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Baseline: a frame that only clears the screen and presents it (no meshes, sky or
// interface): the fixed cost of a 1280x720 frame through Mesa and Xvfb at that quality.
void BM_ClearOnlyFrame(benchmark::State& state) {
    runFrames(state, true);
}
BENCHMARK(BM_ClearOnlyFrame)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The CPU side of a frame outside the driver: gathering, world matrices, culling, sorting and
// the shadow set-up, with no OpenGL call.
void BM_PrepareFrame(benchmark::State& state) {
    Course* c = course();
    if (!c) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    QualitySettings::setQualityLevel(static_cast<int>(state.range(0)));
    int frame = 0;
    size_t items = 0;
    for (auto _ : state) {
        c->advance(frame++);
        // The size is passed in directly and nothing is submitted or swapped, so no earlier
        // drawing is needed and only the gathering work is timed.
        c->render->prepare(kWidth, kHeight);
        // Counts the opaque items in the first pass of the last prepared frame, or 0 if that frame
        // had no pass.
        items = c->render->lastFrame().passes.empty()
                    ? 0
                    : c->render->lastFrame().passes[0].opaque.size();
    }
    state.counters["visible_items"] = static_cast<double>(items);
}
BENCHMARK(BM_PrepareFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The game's own TestCourse scene, run by the game runtime as `trialbike --scene TestCourse`
// would (physics, behaviours, audio and drawing), at a fixed 1/60 s step.
void BM_TestCourse(benchmark::State& state) {
    g_course.reset();  // its objects would be drawn too
    // With the scene gone and this set, course() returns null from here on instead of building it
    // again. Benchmarks that need the shared course therefore have to run before this one.
    g_courseTried = true;
    std::string error;
    Window* window = benchWindow(&error);
    if (!window) {
        std::fprintf(stderr, "render bench: %s\n", error.c_str());
        state.SkipWithError(("no OpenGL window (run under xvfb-run): " + error).c_str());
        return;
    }
    Options o;
    o.mode = Options::Mode::Play;
    o.scene = "TestCourse";
    o.quiet = true;
    o.screenW = window->width();
    o.screenH = window->height();
    auto dataDir =
        std::filesystem::temp_directory_path() / ("tb_render_bench_" + std::to_string(::getpid()));
    o.dataDir = dataDir.string();
    // Read before the runtime exists. Against the reading after the first frame, it shows the
    // memory taken by start-up, the scene and its first drawing.
    double rssBefore = residentKiB() / 1024.0;
    auto rt = std::make_unique<GameRuntime>();
    if (!rt->start(o, &error)) {
        std::fprintf(stderr, "render bench: %s\n", error.c_str());
        state.SkipWithError(("TestCourse does not start: " + error).c_str());
        return;
    }
    // Comes after start(), so the benchmark's argument decides over any level that start-up leaves
    // behind.
    QualitySettings::setQualityLevel(static_cast<int>(state.range(0)));
    Screen::setSize(window->width(), window->height());
    rt->frame(1.0 / 60);
    window->swapBuffers();
    double rssFirst = residentKiB() / 1024.0;
    for (int i = 0; i < 5; ++i) {
        rt->frame(1.0 / 60);
        window->swapBuffers();
    }
    auto* rs = RenderSystem::current();
    double prepare = 0, submit = 0, cpu = 0, frameMs = 0, swapMs = 0;
    for (auto _ : state) {
        double t0 = threadCpuSeconds();
        // Wall time is split at the swap into the game's frame and the presenting, while the CPU
        // time spans both. The gap between the two wall figures together and the CPU figure is
        // time this thread did not compute.
        auto w0 = std::chrono::steady_clock::now();
        rt->frame(1.0 / 60);
        auto w1 = std::chrono::steady_clock::now();
        window->swapBuffers();
        auto w2 = std::chrono::steady_clock::now();
        cpu += threadCpuSeconds() - t0;
        frameMs += std::chrono::duration<double, std::milli>(w1 - w0).count();
        swapMs += std::chrono::duration<double, std::milli>(w2 - w1).count();
        // The comma joins both sums into one statement, so both depend on the test. Without a
        // render system the two counters stay 0.
        if (rs) prepare += rs->prepareMs(), submit += rs->submitMs();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["prepare_ms"] = prepare / n;
    state.counters["submit_ms"] = submit / n;
    state.counters["main_thread_cpu_ms"] = cpu / n * 1e3;
    state.counters["draw_calls"] = rs ? rs->renderer().stats().drawCalls : 0;
    state.counters["game_frame_ms"] = frameMs / n;
    state.counters["swap_ms"] = swapMs / n;
    state.counters["rss_before_start_MiB"] = rssBefore;
    state.counters["rss_first_frame_MiB"] = rssFirst;
    // The runtime shuts down first, so it is finished with its data folder before the folder is
    // deleted.
    rt.reset();
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_TestCourse)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// How a frame's cost grows with the objects in view: range(0) boxes (bent scenery, four
// materials) in a grid that fills the view of a still camera, under a sky, at quality 0, with
// no interface. The boxes shrink as they multiply, so the covered area stays about the same
// and the figure is the cost of the objects themselves (draw calls, vertices, state).
void BM_VisibleObjects(benchmark::State& state) {
    // The shared scene has to go here too: this benchmark builds an engine and objects of its own,
    // and the count must hold only its boxes.
    g_course.reset();
    g_courseTried = true;
    std::string error;
    Window* window = benchWindow(&error);
    if (!window) {
        state.SkipWithError(("no OpenGL window (run under xvfb-run): " + error).c_str());
        return;
    }
    auto r = createGlRenderer(&Window::glProcAddress, &error);
    if (!r) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int count = static_cast<int>(state.range(0));
    // Declared outside the inner block, since the counters are filled in after the scene and its
    // renderer are gone.
    double rendererCpu = 0, cpu = 0;
    int visible = 0;
    {
        Engine engine;
        RenderSystem render(std::move(r));
        Screen::setSize(window->width(), window->height());
        QualitySettings::setQualityLevel(0);
        RenderSettings::skybox(mat(ShaderKind::Sky, Color::white()));
        Shader::setGlobalFloat("_CurvatureX", 0.0015f);
        Shader::setGlobalFloat("_CurvatureY", -0.001f);
        Shader::setGlobalFloat("_Dist", 1.0f);
        std::shared_ptr<Material> mats[4] = {
            mat(ShaderKind::Scenery, Color::hex(0x5c9e3a)),
            mat(ShaderKind::Scenery, Color::hex(0x7a5a3a)),
            mat(ShaderKind::Scenery, Color::hex(0x8a8a88)),
            mat(ShaderKind::Scenery, Color::hex(0x2f7a2f)),
        };
        // The smallest square grid that holds all boxes: 100 gives 10 by 10 with cells 1.6 wide,
        // 1000 gives 32 by 32 with cells 0.5 wide and a last row of only 8 boxes.
        const int side = static_cast<int>(std::ceil(std::sqrt(double(count))));
        const float cell = 16.0f / side;
        for (int i = 0; i < count; ++i) {
            // The remainder is the column and the quotient the row. With 100 boxes, the first is
            // centred at x = -7.2 and y about -4.05. The grid spans 16 by about 9 units, whatever
            // the count.
            Vec3 p{-8.0f + cell * (i % side + 0.5f), -4.5f + cell * 0.56f * (i / side + 0.5f), 10};
            // A box takes 0.7 of its cell's width and 0.4 of the 0.56 height, so about half of the
            // grid's area is covered at either count. Materials alternate from box to box.
            shape("Box", MeshShape::Box, {cell * 0.7f, cell * 0.4f, cell * 0.7f}, p, mats[i % 4]);
        }
        Object* cam = Object::create("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setLocalPosition({0, 0, -4});
        cam->addComponent<Camera>()->fieldOfView(60);
        Object* sun = Object::create("Sun");
        sun->transform().setLocalEulerAngles({50, -30, 0});
        sun->addComponent<Light>();
        for (int i = 0; i < 5; ++i) {
            render.render();
            window->swapBuffers();
        }
        for (auto _ : state) {
            double t0 = threadCpuSeconds();
            render.render();
            window->swapBuffers();
            cpu += threadCpuSeconds() - t0;
            rendererCpu += render.submitMs();
        }
        // Read while the render system still exists. A figure below the requested count means that
        // some boxes were not in view.
        visible = static_cast<int>(render.lastFrame().passes[0].opaque.size());
        // The objects go while the render system is still alive. The reset then clears the global
        // render settings, which would otherwise keep this scene's sky after the block ends.
        engine.destroyAll();
        RenderSettings::reset();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["visible_items"] = visible;
    state.counters["main_thread_cpu_ms"] = cpu / n * 1e3;
    // Already in milliseconds as added up, so it is only divided by the frames.
    state.counters["submit_ms"] = rendererCpu / n;
}
// Ten times the boxes over about the same covered area, so the difference between the two runs
// divided by 900 estimates the cost of one more box.
BENCHMARK(BM_VisibleObjects)->Arg(100)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
