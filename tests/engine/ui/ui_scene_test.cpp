// A whole menu built from a scene file: every interface field is a scene field, on-click lists
// call operations, and faults in the file are refused with the object path and the field.
#include <fstream>

#include "app/game_runtime.h"
#include "app/headless_runner.h"
#include "app/script.h"
#include "app/state_dump.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_builder.h"
#include "tests/engine/store/temp_dir.h"
#include "ui_fixture.h"

namespace tbtest {
namespace {

// Takes the calls named in the button's on-click list and writes each one down in the order it
// comes, so a test can check the order and the argument together.
class MenuProbe : public eng::Behaviour {
    TB_COMPONENT(MenuProbe, eng::Behaviour)
  public:
    std::vector<std::string> calls;
    void btn_Play() { calls.push_back("btn_Play"); }
    void SetSound(bool on) { calls.push_back(on ? "SetSound on" : "SetSound off"); }
    // An "op" in the scene's on-click list is looked up under the strings given here, so they have
    // to agree with the names used in kMenu.
    static void reflect(eng::Reflector<MenuProbe>& r) {
        r.op("btn_Play", &MenuProbe::btn_Play).op("SetSound", &MenuProbe::SetSound);
    }
};
TB_REGISTER(MenuProbe)

const char* kMenu = R"({"objects": [
  {"name": "Canvas", "components": [
     {"type": "RectTransform"},
     {"type": "Canvas", "sortingOrder": 2},
     {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
     {"type": "MenuProbe"}],
   "children": [
     {"name": "Panel", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "CanvasGroup", "alpha": 0.9},
        {"type": "Image", "sprite": "panel", "imageType": 1, "color": "#203040"}],
      "children": [
        {"name": "Play", "components": [
           {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
            "sizeDelta": [320, 120], "anchoredPosition": [0, -40]},
           {"type": "Image", "sprite": "panel"},
           {"type": "Button", "interactable": true,
            "colors": {"pressedColor": [0.5, 0.5, 0.5, 1], "fadeDuration": 0},
            "onClick": [{"target": "Canvas", "type": "MenuProbe", "op": "btn_Play"},
                        {"target": "Canvas", "type": "MenuProbe", "op": "SetSound", "arg": false}]}],
         "children": [
           {"name": "Label", "components": [
              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
              {"type": "Text", "text": "PLAY", "fontSize": 48, "alignment": 4, "color": [1, 1, 1, 1],
               "raycastTarget": false}]}]},
        {"name": "Loading", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "sizeDelta": [0, 24],
            "pivot": [0.5, 0]},
           {"type": "Image", "imageType": 2, "fillMethod": 0, "fillAmount": 0.4, "raycastTarget": false}]},
        {"name": "Volume", "components": [
           {"type": "RectTransform", "sizeDelta": [300, 30], "anchoredPosition": [0, 150]},
           {"type": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": true, "value": 12.6,
            "fillRect": "Canvas/Panel/Volume/Fill"}],
         "children": [{"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]}]})";

class UiSceneTest : public UiTest {
  protected:
    // Builds the text into objects and hands each one the builder releases to the engine. A
    // SceneError from buildScene leaves before the adopting loop, so a refused file adds nothing
    // to the engine from here. The front object is returned as the root, which for kMenu is
    // Canvas; a file without objects gives null.
    eng::Object* load(const std::string& text) {
        eng::SceneBuilder b(engine, "menu.json", [](const std::string&) { return nullptr; });
        auto roots = b.buildScene(eng::Json::parse(text));
        auto owned = b.release();
        for (eng::Object* o : owned) engine.adopt(o);
        return owned.empty() ? nullptr : owned.front();
    }
};

TEST_F(UiSceneTest, MenuFromASceneFileWorks) {
    eng::Object* root = load(kMenu);
    ASSERT_NE(root, nullptr);
    // Against the 1280x720 reference the width ratio is 0.5625 and the height ratio 1.778. Matched
    // half and half they multiply out to 1, so the sizes in the file are screen pixels in the
    // checks below.
    setScreen(720, 1280);  // portrait: the blend of width and height keeps the scale at 1
    frame();
    auto* probe = root->getComponent<MenuProbe>();
    eng::Object* play = eng::Object::find("Canvas/Panel/Play");
    ASSERT_NE(play, nullptr);
    // The anchor is the middle of the full-screen panel, (360, 640), and the offset of -40 puts
    // the centre at (360, 600). Half of 320x120 taken off gives the corner (200, 540).
    EXPECT_TRUE(sameRect(screenRectOf(play), {200, 540, 320, 120}));
    EXPECT_EQ(ui.events().handlerAt({360, 600}), play);  // over the label: it takes no pointer
    // Press and release each get a frame of their own, so the button sees the finger go down
    // before it comes up. The point is the centre of Play.
    touchDown(0, {360, 600});
    frame();
    touchUp(0, {360, 600});
    frame();
    // One click runs the whole list in file order, and the file's "arg": false arrives as the bool
    // that SetSound takes.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"btn_Play", "SetSound off"}));

    eng::Object* loading = eng::Object::find("Canvas/Panel/Loading");
    EXPECT_FLOAT_EQ(*loading->getComponent<eng::Image>()->fillAmount(), 0.4f);
    // Anchors from 0 to 1 across with no extra width give the full 720. The pivot at the bottom
    // edge makes the 24 pixels grow upwards from y = 0.
    EXPECT_TRUE(sameRect(screenRectOf(loading), {0, 0, 720, 24}));
    auto* slider = eng::Object::find("Canvas/Panel/Volume")->getComponent<eng::Slider>();
    EXPECT_FLOAT_EQ(slider->value(), 10.f);  // the file's 12.6 held to the range
    // The file gives this reference as an object path, and the path leads to a child of the
    // slider's own object. The field has to end up holding that child's RectTransform.
    EXPECT_EQ(slider->fillRect(),
              eng::Object::find("Canvas/Panel/Volume/Fill")->getComponent<eng::RectTransform>());
    EXPECT_EQ(
        *eng::Object::find("Canvas/Panel/Play/Label")->getComponent<eng::Text>()->displayText(),
        "PLAY");

    // Copies carry every field.
    eng::Object* copy = eng::instantiate(*play, &play->transform().parent()->transform());
    // The copy hangs under the same panel as Play, so the same anchors and offset must lead to the
    // same rectangle once a frame has run.
    frame();
    EXPECT_TRUE(sameRect(screenRectOf(copy), screenRectOf(play)));
    EXPECT_EQ(copy->getComponent<eng::Button>()->onClick().calls().size(), 2u);
    EXPECT_EQ(copy->getComponent<eng::Button>()->colors().pressedColor,
              eng::Color(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(UiSceneTest, FaultsInTheFileAreRefused) {
    struct Case {
        const char* json;
        // Text that must appear in the error message: the bad value for a sprite or a path, the
        // field's name for a value of the wrong type.
        const char* expect;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "Canvas", "children": [{"name": "Icon", "components": [
             {"type": "Image", "sprite": "no_such_sprite"}]}]}]})",
         "no_such_sprite"},
        {R"({"objects": [{"name": "T", "components": [{"type": "Text", "fontSize": "big"}]}]})",
         "fontSize"},
        {R"({"objects": [{"name": "S", "components": [{"type": "Slider", "fillRect": "Nowhere"}]}]})",
         "Nowhere"},
    };
    for (const Case& c : cases) {
        try {
            load(c.json);
            // Reached only when load did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const eng::SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
    }
    // The first case fails in a child of Canvas, so this also checks that the parent of a faulty
    // object does not stay behind in the engine.
    EXPECT_EQ(engine.objectCount(), 0u);
}

// The same menu in a headless run: presses by label reach the button, touches are routed by
// the interface module, and the state dump shows the labels and fill amounts.
TEST(UiHeadlessTest, MenuInAHeadlessRun) {
    TempDir dir;
    std::filesystem::create_directories(dir.str() + "/content/scenes");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before the runtime starts.
    std::ofstream(dir.file("content/build.json")) << R"({"scenes": ["Menu"]})";
    std::ofstream(dir.file("content/scenes/Menu.json")) << kMenu;
    Options o;
    o.mode = Options::Mode::Headless;
    o.contentDir = dir.file("content");
    o.dataDir = dir.file("data");
    // The same portrait size as in the test above, so (360, 600) is again the centre of Play.
    o.screenW = 720;
    o.screenH = 1280;
    o.quiet = true;
    GameRuntime rt;
    std::string err;
    ASSERT_TRUE(rt.start(o, &err)) << err;
    HeadlessRunner runner(rt);
    // The press and the first touch each click Play. The second touch, at (10, 10), lands far
    // outside the button, whose rectangle starts at (200, 540), and must add no call.
    auto script = parseScript(
        "0.1 press PLAY\n0.5 touch down 0 360 600\n0.6 touch up 0 360 600\n"
        "0.7 touch down 1 10 10\n0.8 touch up 1 10 10\n",
        "menu.script", &err);
    ASSERT_TRUE(script) << err;
    runner.setScript(*script);
    runner.run(60, 60);
    auto* probe = eng::Object::find("Canvas")->getComponent<MenuProbe>();
    // Two clicks with two calls each: the first pair from the press by label, the second from the
    // touch at 0.5 to 0.6.
    EXPECT_EQ(probe->calls,
              (std::vector<std::string>{"btn_Play", "SetSound off", "btn_Play", "SetSound off"}));
    nlohmann::json dump = dumpState(rt);
    // Both flags start false, so an object missing from the dump fails the test just as a wrong
    // value does.
    bool label = false, fill = false;
    for (auto& e : dump["objects"]) {
        if (e["path"] == "Canvas/Panel/Play/Label") label = e.value("text", "") == "PLAY";
        if (e["path"] == "Canvas/Panel/Loading")
            fill = std::fabs(e.value("fill", 0.f) - 0.4f) < 1e-6f;
    }
    EXPECT_TRUE(label);
    EXPECT_TRUE(fill);
    rt.shutdown();
}

}  // namespace
}  // namespace tbtest
