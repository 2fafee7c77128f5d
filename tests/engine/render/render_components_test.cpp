// Drawing components in a scene: scene fields, materials as content, the render system.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_system.h"
#include "engine/render/screen_capture.h"
#include "engine/render/shader_globals.h"
#include "engine/scene/scene_builder.h"
#include "gl_fixture.h"

using namespace eng;

namespace {

// Takes scenes written as JSON through loading, culling and drawing, and checks the result at both
// ends: the components that were built and the frames handed to a renderer. Each test may write
// material files into a temporary content directory, builds its objects with a SceneBuilder and
// passes them to the fixture's engine. A RenderSystem then turns them into camera passes over a
// renderer that draws nothing, one that counts frames, or the real OpenGL one. Content directory,
// shader globals, screen size and capture history are reached through static calls, so a test has
// to set what it depends on before it loads or renders.
class RenderScene : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // Process id and test name together keep two test processes, or two tests of this fixture,
        // from sharing a directory that TearDown deletes.
        dir_ = std::filesystem::temp_directory_path() /
               ("tb_render_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "materials");
        RenderAssets::setContentDir(dir_.string());
        Shader::clearGlobals();
        Screen::setSize(320, 180);
    }
    void TearDown() override {
        // The objects go first, while the content directory they were loaded from is still set and
        // still on disk.
        engine_.destroyAll();
        RenderAssets::setContentDir("");
        RenderSettings::reset();
        std::filesystem::remove_all(dir_);
    }
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a following load() reads it.
    void writeMaterial(const std::string& name, const std::string& json) {
        std::ofstream(dir_ / "materials" / (name + ".json")) << json;
    }
    // Accepts one object or an array of them. The roots pass from the builder to the engine,
    // release() first and then adopt() for each one; from then on destroyAll() is what ends them.
    std::vector<Object*> load(const Json& objects) {
        SceneBuilder b(engine_, "test.json", {});
        Json scene = Json::object();
        // A single object is wrapped, because the scene format wants a list under "objects".
        scene["objects"] = objects.is_array() ? objects : Json::array({objects});
        auto roots = b.buildScene(scene);
        b.release();
        for (Object* r : roots) engine_.adopt(r);
        return roots;
    }
    // Builds a scene and returns the message of the refusal, or "" when it loads.
    std::string refusal(const Json& objects) {
        // Only a SceneError counts as a refusal; an exception of another type escapes and fails
        // the test.
        try {
            SceneBuilder b(engine_, "test.json", {});
            Json scene = Json::object();
            // Takes exactly one object and always wraps it, unlike load(). The roots are neither
            // released nor adopted, since the caller only wants the message.
            scene["objects"] = Json::array({objects});
            b.buildScene(scene);
        } catch (const SceneError& e) {
            return e.what();
        }
        return "";
    }
    // The main camera most tests use: unrotated at (0, 1, -10), so it looks along +z and an object
    // at z = 0 is 10 units ahead. Clear flag 2 is the solid colour; the sky test overwrites it
    // with 1.
    static Json camera(float fov = 60) {
        return {{"name", "Main Camera"},
                {"tag", "MainCamera"},
                {"position", {0, 1, -10}},
                {"components",
                 {{{"type", "Camera"},
                   {"fieldOfView", fov},
                   {"clearFlags", 2},
                   {"backgroundColor", {0, 0, 0}}}}}};
    }
    // Callers give only the shape's own fields, as the component type is added here to a by-value
    // copy. The material may be a name, an inline object or null, and is passed on untouched.
    static Json shape(const std::string& name, Json filter, Json material, Json position) {
        filter["type"] = "MeshFilter";
        return {{"name", name},
                {"position", position},
                {"components", {filter, {{"type", "MeshRenderer"}, {"material", material}}}}};
    }

    Engine engine_;
    std::filesystem::path dir_;
};

TEST_F(RenderScene, SceneFieldsBuildMeshesMaterialsAndCamera) {
    // Ground and Hill both name this file, which is what makes the check for a shared material
    // possible.
    writeMaterial("Rock",
                  R"({ "shader": "Scenery", "color": "#808080", "floats": {"_Glossiness": 0.1} })");
    load(Json::array(
        {camera(55),
         shape("Ground",
               {{"shape", "TerrainStrip"}, {"outline", {{-20, 0}, {0, 1}, {20, 0}}}, {"depth", 4}},
               "Rock", {0, 0, 0}),
         shape("Hill", {{"shape", "Box"}, {"size", {2, 2, 2}}}, "Rock", {5, 1, 0}),
         shape("Wheel", {{"shape", "Cylinder"}, {"size", {1, 0.3, 1}}},
               {{"shader", "Unlit"}, {"color", {1, 0, 0}}}, {0, 1, 0}),
         {{"name", "Sun"},
          {"rotation", {50, -30, 0}},
          {"components", {{{"type", "Light"}, {"intensity", 0.9}}}}}}));
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 55);
    EXPECT_EQ(cam->clearFlags(), CameraClear::SolidColor);
    auto* ground = Object::find("Ground")->getComponent<MeshRenderer>();
    auto* hill = Object::find("Hill")->getComponent<MeshRenderer>();
    ASSERT_TRUE(ground && hill);
    EXPECT_EQ(ground->sharedMaterial(), hill->sharedMaterial()) << "a named material is shared";
    EXPECT_EQ(ground->sharedMaterial()->shader(), ShaderKind::Scenery);
    EXPECT_FLOAT_EQ(ground->sharedMaterial()->getFloat("_Glossiness"), 0.1f);
    // The instance copy is the renderer's own.
    auto own = hill->material();
    EXPECT_NE(own, ground->sharedMaterial());
    // Blue goes into the hill's copy only; the shared material must still read 808080 afterwards.
    own->color({0, 0, 1});
    EXPECT_EQ(ground->sharedMaterial()->color(), Color::hex(0x808080));
    EXPECT_EQ(hill->material(), own) << "made once";
    auto* strip = Object::find("Ground")->getComponent<MeshFilter>();
    // One submesh for the top and one for the sides, which is why the ground adds two entries to
    // the opaque list further down.
    EXPECT_EQ(strip->mesh()->subMeshCount(), 2);
    ASSERT_TRUE(Light::sceneLight());
    EXPECT_FLOAT_EQ(Light::sceneLight()->intensity(), 0.9f);

    RenderSystem rs(std::make_unique<NullRenderer>());
    // prepare() fills the passes without drawing, so the lists can be checked with no window.
    rs.prepare(320, 180);
    const SceneFrame& f = rs.lastFrame();
    ASSERT_EQ(f.passes.size(), 1u);
    EXPECT_TRUE(f.hasLight);
    // Ground has two submeshes, hill one, wheel one.
    EXPECT_EQ(f.passes[0].opaque.size(), 4u);
    // Turning a renderer off or its object inactive removes it.
    Object::find("Wheel")->setActive(false);
    // With the wheel inactive and the hill's renderer off, the 4 opaque entries drop by 1 + 1 to
    // the ground's 2. The frame has to be prepared again for that to show.
    hill->setEnabled(false);
    rs.prepare(320, 180);
    EXPECT_EQ(rs.lastFrame().passes[0].opaque.size(), 2u);
}

TEST_F(RenderScene, PortraitFitSpansTheFieldOfViewAcrossTheWidthOfAnUprightScreen) {
    load(camera(55));
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    // A point 10 m ahead at half the angle to the right: on the right edge when the angle
    // spans the width.
    const float side = 10.f * std::tan(27.5f * kDeg2Rad);
    // The camera is unrotated, so world x and z serve as its right and forward. With a half angle
    // of 27.5 degrees, side is 10 * 0.5206, about 5.2.
    const Vec3 edge = cam->transform().position() + Vec3{side, 0, 10};
    struct Case {
        int w, h;
        bool fit;
        float verticalFov;
        // False means the edge is not checked for this case, not that the point must lie
        // elsewhere.
        bool onRightEdge;
    } cases[] = {
        {320, 180, false, 55, false},  // landscape: the angle is the vertical one
        {320, 180, true, 55, false},   // ... also with the fit, which only acts upright
        {180, 320, false, 55, false},  // upright without the fit: a narrow view
        {180, 320, true, 2 * std::atan(std::tan(27.5f * kDeg2Rad) * 320 / 180) * kRad2Deg, true},
    };
    // The last case widens the vertical angle: tan(27.5°) * 320 / 180 is about 0.925, whose
    // arctangent is 42.8 degrees, so the vertical angle becomes about 85.6 while 55 spans the
    // width.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.fit ? " fit" : ""));
        // The size has to be set before data() is read, as the fitted angle depends on whether the
        // screen is upright.
        Screen::setSize(c.w, c.h);
        cam->portraitFit(c.fit);
        // data() carries the vertical angle used for drawing, while fieldOfView() returns the
        // angle that was set. Only the first may change with the fit.
        EXPECT_NEAR(cam->data().fieldOfView, c.verticalFov, 1e-3);
        EXPECT_FLOAT_EQ(cam->fieldOfView(), 55) << "the set angle stays as set";
        if (c.onRightEdge) {
            EXPECT_NEAR(cam->worldToScreenPoint(edge).x, float(c.w), 0.05f);
        }
    }
}

TEST_F(RenderScene, BadDrawingFieldsRefuseTheScene) {
    // This file exists and parses, so case C is refused for its shader and not for a missing
    // material.
    writeMaterial("Broken", R"({ "shader": "Shiny" })");
    struct Case {
        Json object;
        const char* field;   // the message names the field
        const char* expect;  // and what is wrong with it
    };
    // Each object has a single bad field. Names that look like paths have messages of their own,
    // so "../secrets" must be refused as a bad name rather than reported as an unknown material.
    const Case cases[] = {
        {shape("A", {{"shape", "Blob"}}, nullptr, {0, 0, 0}), "shape", "expected a shape"},
        {shape("B", {{"shape", "Box"}}, "NoSuchMaterial", {0, 0, 0}), "material",
         "unknown material 'NoSuchMaterial'"},
        {shape("C", {{"shape", "Box"}}, "Broken", {0, 0, 0}), "material", "unknown shader"},
        {shape("D", {{"shape", "Box"}}, "../secrets", {0, 0, 0}), "material", "bad material name"},
        {shape("E", {{"shape", "Box"}}, {{"shader", "Unlit"}, {"texture", "/etc/passwd"}},
               {0, 0, 0}),
         "material", "bad texture name"},
        {shape("F", {{"shape", "Box"}}, {{"colour", {1, 0, 0}}}, {0, 0, 0}), "material",
         "unknown material key"},
        {shape("G", {{"shape", "Box"}}, {{"color", "red"}}, {0, 0, 0}), "material",
         "color: expected"},
    };
    for (const Case& c : cases) {
        std::string msg = refusal(c.object);
        // An object that loads gives an empty message, which fails both searches; a refusal for
        // some other reason fails at least this one.
        EXPECT_NE(msg.find(c.expect), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.field), std::string::npos) << msg;
    }
    // The counterpart: the same helper with valid fields must load, which shows that the refusals
    // above come from the bad fields and not from the way the objects are built.
    EXPECT_EQ(refusal(shape("OK", {{"shape", "Sphere"}}, {{"shader", "Unlit"}}, {0, 0, 0})), "");
}

// A behaviour on the camera that culls with a wide view and draws with its own.
class WideCull : public Component, public CameraEvents {
    TB_COMPONENT(WideCull, Component)
  public:
    // Carries the normal angle from onPreCull to onPreRender.
    float original = 0;
    std::vector<std::string> calls;
    // Saves the angle before widening it. The pair must stay balanced: without the restore in
    // onPreRender, the next frame would save 179 as the normal angle.
    void onPreCull(Camera& c) override {
        calls.push_back("cull");
        original = c.fieldOfView();
        c.fieldOfView(179);
    }
    void onPreRender(Camera& c) override {
        calls.push_back("render");
        c.fieldOfView(original);
    }
};
// Lets scene JSON create the component by its type name, which the next test relies on.
TB_REGISTER(WideCull)

TEST_F(RenderScene, CameraEventsRunAroundCulling) {
    Json cam = camera();
    cam["components"].push_back({{"type", "WideCull"}});
    // Beside the camera: outside a 60 degree view, inside a 179 degree one.
    load(Json::array({cam, shape("Side", {{"shape", "Box"}}, nullptr, {20, 1, -8})}));
    RenderSystem rs(std::make_unique<NullRenderer>());
    rs.prepare(320, 180);
    auto* wide = Object::find("Main Camera")->getComponent<WideCull>();
    // Read after a single prepare(). The list is never cleared, so each further frame would append
    // another pair.
    EXPECT_EQ(wide->calls, (std::vector<std::string>{"cull", "render"}));
    const CameraPass& pass = rs.lastFrame().passes.at(0);
    EXPECT_FLOAT_EQ(pass.camera.fieldOfView, 60) << "drawn with the normal view";
    // What the drawn view cannot show is left out, however wide the culling view.
    EXPECT_TRUE(pass.opaque.empty()) << "outside the drawn view";
    // At first the box is 2 units ahead and 20 to the side, while a 60 degree view at 16:9 reaches
    // only about 2 * 0.577 * 1.78 = 2.05 sideways. Now it is 10 ahead and 2 to the side, where the
    // view reaches about 10.3.
    Object::find("Side")->transform().setLocalPosition({2, 1, 0});
    rs.prepare(320, 180);
    EXPECT_EQ(rs.lastFrame().passes.at(0).opaque.size(), 1u) << "in view";
}

TEST_F(RenderScene, SkyCamerasGetTheDefaultSkyUnlessTheSceneSetsOne) {
    writeMaterial("Dusk", R"({ "shader": "Sky", "colors": { "_SkyColor": [0.9, 0.4, 0.2] } })");
    RenderSystem rs(std::make_unique<NullRenderer>());
    Json solid = camera();
    solid["name"] = "Solid";
    solid["tag"] = "Untagged";
    // The greater depth puts this camera second, so the sky camera is passes[0] and the solid one
    // passes[1].
    solid["components"][0]["depth"] = 1;
    Json sky = camera();
    sky["components"][0]["clearFlags"] = 1;
    // The environment object names no skybox here, so the sky that the first pass gets is the
    // default one.
    load(Json::array(
        {sky, solid, {{"name", "Env"}, {"components", {{{"type", "RenderEnvironment"}}}}}}));
    rs.prepare(320, 180);
    ASSERT_EQ(rs.lastFrame().passes.size(), 2u);
    ASSERT_TRUE(rs.lastFrame().passes[0].sky);
    EXPECT_EQ(rs.lastFrame().passes[0].sky->shader(), ShaderKind::Sky);
    EXPECT_FALSE(rs.lastFrame().passes[1].sky) << "a solid-colour camera shows no sky";
    // Both cameras of the first scene must be gone, or their passes would mix with those of the
    // scene loaded next. The render system itself is kept and has to pick up the new sky.
    engine_.destroyAll();
    load(Json::array({sky,
                      {{"name", "Env"},
                       {"components", {{{"type", "RenderEnvironment"}, {"skybox", "Dusk"}}}}}}));
    rs.prepare(320, 180);
    ASSERT_TRUE(rs.lastFrame().passes.at(0).sky);
    // The file gives three components; the alpha of 1 is filled in.
    EXPECT_EQ(rs.lastFrame().passes[0].sky->getColor("_SkyColor"), (Color{0.9f, 0.4f, 0.2f, 1}));
}

TEST_F(RenderScene, HeadlessCapturesAreRecordedNotWritten) {
    // The history outlives a single test, so it is emptied before entries are counted.
    ScreenCapture::clearHistory();
    load(camera());
    RenderSystem rs(std::make_unique<NullRenderer>());
    std::string path = (dir_ / "shot.png").string();
    // This only files a request; the entry in the history is made by the next render().
    ScreenCapture::captureScreenshot(path, 5);
    rs.render();
    ASSERT_EQ(ScreenCapture::history().size(), 1u);
    EXPECT_EQ(ScreenCapture::history()[0].path, path);
    EXPECT_EQ(ScreenCapture::history()[0].superSize, 5);
    EXPECT_FALSE(ScreenCapture::history()[0].written);
    EXPECT_FALSE(std::filesystem::exists(path));
    // The first render() used up the request, so a second one must not add an entry.
    rs.render();
    EXPECT_EQ(ScreenCapture::history().size(), 1u) << "taken once";
}

TEST_F(RenderScene, DrawsTheSceneAndCapturesItThroughOpenGl) {
    auto& ctx = tbtest::glContext(320, 180);
    // A machine without a display or OpenGL skips the test, with the fixture's reason as the
    // message.
    if (!ctx.ok()) GTEST_SKIP() << ctx.error;
    // Takes the size the window really has, which need not be the size asked for.
    Screen::setSize(ctx.window->width(), ctx.window->height());
    load(Json::array({camera(), shape("Red", {{"shape", "Box"}},
                                      {{"shader", "Unlit"}, {"color", {1, 0, 0}}}, {3, 1, 0})}));
    // The renderer belongs to the fixture; the system borrows it through a forwarding shell.
    struct Borrowed : Renderer {
        // The system owns and destroys this shell, but the shell holds only a reference, so the
        // shared context keeps its renderer for later tests.
        Renderer& r;
        explicit Borrowed(Renderer& x) : r(x) {}
        bool isNull() const override { return false; }
        const char* name() const override { return r.name(); }
        void render(const SceneFrame& f, const std::vector<OverlayFn>& o, int w, int h) override {
            r.render(f, o, w, h);
        }
        void renderFilled(const SceneFrame& f, const std::vector<Batch2D>& o, int w,
                          int h) override {
            r.renderFilled(f, o, w, h);
        }
        bool capturePng(const SceneFrame& f, const std::vector<OverlayFn>& o, int w, int h, int k,
                        const std::string& p, std::string* e) override {
            return r.capturePng(f, o, w, h, k, p, e);
        }
        bool readFrame(std::vector<uint8_t>& px, int& w, int& h) override {
            return r.readFrame(px, w, h);
        }
    };
    RenderSystem rs(std::make_unique<Borrowed>(*ctx.renderer));
    bool overlayRan = false;
    // The id is kept because it is the only handle for taking the overlay away again. The lambda
    // works on a local flag by reference and must not outlive it.
    int id = rs.addOverlay(0, [&](Batch2D& b) {
        overlayRan = true;
        b.rect({0, 0, 8, 8}, {0, 1, 0, 1});
    });
    ScreenCapture::clearHistory();
    std::string path = (dir_ / "scene.png").string();
    ScreenCapture::captureScreenshot(path, 2);
    rs.render();
    EXPECT_TRUE(overlayRan);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(rs.renderer().readFrame(px, w, h));
    // Reads px, w and h by reference, so it is valid only once readFrame() has filled them. Four
    // bytes make one RGBA pixel.
    auto at = [&](int x, int y) { return &px[(size_t(y) * w + x) * 4]; };
    // The box centre is 3 units right and 10 ahead, where half the view is about 10.3 wide: 0.5 +
    // 0.5 * 3 / 10.3 is about 0.65 of the width. Index 0 is red.
    EXPECT_GT(at(int(w * 0.65f), h / 2)[0], 200);  // the box, right of centre
    // Pixel (2, 2) lies inside the 8 x 8 rectangle at the origin, and index 1 is its green.
    EXPECT_GT(at(2, 2)[1], 200);                   // the overlay
    ASSERT_EQ(ScreenCapture::history().size(), 1u);
    EXPECT_TRUE(ScreenCapture::history()[0].written) << ScreenCapture::history()[0].error;
    EXPECT_TRUE(std::filesystem::exists(path));
    rs.removeOverlay(id);
    // Reset so that a true value could only come from the frame after the removal.
    overlayRan = false;
    rs.render();
    EXPECT_FALSE(overlayRan);
}

}  // namespace

namespace {
// Counts the frames handed to it; draws nothing.
struct CountingRenderer : Renderer {
    // Both drawing calls add to it, so the count holds whichever of them the system uses.
    int drawn = 0;
    bool isNull() const override { return false; }
    const char* name() const override { return "counting"; }
    void render(const SceneFrame&, const std::vector<OverlayFn>&, int, int) override { ++drawn; }
    void renderFilled(const SceneFrame&, const std::vector<Batch2D>&, int, int) override {
        ++drawn;
    }
    // Leaves the count alone, so the 1 expected from the screenshot step has to come from a drawn
    // frame and not from the capture itself.
    bool capturePng(const SceneFrame&, const std::vector<OverlayFn>&, int, int, int,
                    const std::string&, std::string*) override {
        return false;
    }
    bool readFrame(std::vector<uint8_t>&, int&, int&) override { return false; }
};
}  // namespace

// A window that shows an unchanged frame is not drawn again; anything that changes what is
// on screen is.
TEST_F(RenderScene, FramesThatLookTheSameAreNotDrawnAgain) {
    load(Json::array({camera(), shape("Box", {{"shape", "Box"}},
                                      {{"shader", "Unlit"}, {"color", {1, 0, 0}}}, {0, 0, 0})}));
    auto counting = std::make_unique<CountingRenderer>();
    // Taken before the move, because the unique_ptr is empty afterwards. It stays valid as long as
    // rs owns the renderer.
    CountingRenderer* r = counting.get();
    RenderSystem rs(std::move(counting));
    Color overlayColor{0, 1, 0, 1};
    // Captures the colour by reference, so a step that assigns overlayColor changes what the
    // overlay draws in the next frame.
    rs.addOverlay(0, [&](Batch2D& b) { b.rect({0, 0, 8, 8}, overlayColor); });
    rs.setSkipUnchangedFrames(true);
    Object* box = Object::find("Box");
    auto* renderer = box->getComponent<MeshRenderer>();
    // Each step runs two frames: the change must be drawn once, and only once.
    struct Step {
        const char* what;
        std::function<void()> change;
        // Either 0 or 1: the loop compares it with 1 to know whether the first of the two frames
        // was drawn.
        int drawn;
    };
    // The order matters, as each step starts from the state the one before it left. "The same
    // position again" can expect 0 only because the box was already moved to x = 1.
    const Step steps[] = {
        {"the first frame", [] {}, 1},
        {"nothing", [] {}, 0},
        {"an object moves",
         [&] {
             box->transform().setPosition({1, 0, 0});
         },
         1},
        {"the same position again",
         [&] {
             box->transform().setPosition({1, 0, 0});
         },
         0},
        {"a colour changes",
         [&] {
             renderer->material()->color({0, 0, 1});
         },
         1},
        {"the same colour again",
         [&] {
             renderer->material()->color({0, 0, 1});
         },
         0},
        {"the overlay changes",
         [&] {
             overlayColor = {1, 1, 1, 1};
         },
         1},
        {"a shader global changes", [] { Shader::setGlobalFloat("_Glow", 0.5f); }, 1},
        {"the camera turns", [] { Camera::main()->transform().setRotation(Quat::euler(0, 10, 0)); },
         1},
        {"the screen is resized", [] { Screen::setSize(200, 180); }, 1},
        {"the object is hidden", [&] { box->setActive(false); }, 1},
        {"the window lost its contents", [&] { rs.invalidate(); }, 1},
        {"a screenshot is asked for",
         [&] { ScreenCapture::captureScreenshot((dir_ / "s.png").string(), 1); }, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        int before = r->drawn;
        s.change();
        rs.render();
        EXPECT_EQ(rs.drewLastFrame(), s.drawn == 1);
        // Nothing changed since the last call, so even a lost window or a screenshot request must
        // not cause a second draw.
        rs.render();
        EXPECT_FALSE(rs.drewLastFrame());
        EXPECT_EQ(r->drawn - before, s.drawn);
    }
    // Held back, motion in the scene alone waits; the interface or a camera still draws at once.
    box->setActive(true);
    // Draws the box that has just come back while nothing is held, so the held steps start from an
    // up-to-date picture.
    rs.render();
    rs.holdSceneOnlyFrames(true);
    const Step held[] = {
        {"an object moves",
         [&] {
             box->transform().setPosition({2, 0, 0});
         },
         0},
        {"the overlay changes",
         [&] {
             overlayColor = {1, 0, 0, 1};
         },
         1},
        {"the object moves on",
         [&] {
             box->transform().setPosition({3, 0, 0});
         },
         0},
        {"the camera moves",
         [] {
             Camera::main()->transform().setPosition({0, 2, -10});
         },
         1},
    };
    for (const Step& s : held) {
        SCOPED_TRACE(std::string("held: ") + s.what);
        int before = r->drawn;
        s.change();
        rs.render();
        // Held motion must stay undrawn in the second frame too, not just be put off by one.
        rs.render();
        EXPECT_EQ(r->drawn - before, s.drawn);
    }
    rs.holdSceneOnlyFrames(false);
    // Releasing the hold comes first; the same kind of change that gave 0 above must now be drawn.
    box->transform().setPosition({4, 0, 0});
    rs.render();
    EXPECT_TRUE(rs.drewLastFrame()) << "released, the motion is drawn";

    // What a frame found tells a window when it may rest; resting, it does not look at the
    // frames at all, except to take a screenshot or to replace contents the window lost.
    using Change = RenderSystem::Change;
    // An extra frame with no change, so the sequence of change kinds starts from None.
    rs.render();
    EXPECT_EQ(rs.lastChange(), Change::None);
    box->transform().setPosition({5, 0, 0});
    rs.render();
    EXPECT_EQ(rs.lastChange(), Change::SceneOnly);
    overlayColor = {0, 0, 1, 1};
    rs.render();
    EXPECT_EQ(rs.lastChange(), Change::View);
    rs.skipLooking(true);
    // Changed while resting, so the next frame must neither draw it nor report it.
    overlayColor = {0, 1, 1, 1};
    int resting = r->drawn;
    rs.render();
    EXPECT_FALSE(rs.drewLastFrame());
    EXPECT_EQ(rs.lastChange(), Change::None);
    EXPECT_EQ(r->drawn, resting);
    ScreenCapture::captureScreenshot((dir_ / "resting.png").string(), 1);
    rs.render();
    EXPECT_TRUE(rs.drewLastFrame()) << "a screenshot while resting";
    // The redraw after this also brings the colour set while resting onto the screen, so a new
    // colour is needed below to leave a change waiting.
    rs.invalidate();
    rs.render();
    EXPECT_TRUE(rs.drewLastFrame()) << "lost contents while resting";
    overlayColor = {1, 1, 0, 1};
    rs.render();
    EXPECT_FALSE(rs.drewLastFrame());
    rs.skipLooking(false);
    // The colour set just before was never drawn, so comparing again finds a difference in the
    // view.
    rs.render();
    EXPECT_EQ(rs.lastChange(), Change::View) << "looking again, the change made meanwhile shows";
    EXPECT_TRUE(rs.drewLastFrame());

    // Without the option every frame is drawn, as benchmarks and captures expect.
    rs.setSkipUnchangedFrames(false);
    // Nothing changes between the two frames, yet both must count.
    int before = r->drawn;
    rs.render();
    rs.render();
    EXPECT_EQ(r->drawn - before, 2);
}
