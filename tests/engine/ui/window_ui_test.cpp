// The game in a window under Xvfb: the interface drawn over the scene in landscape and
// portrait (checked pixel by pixel in the screenshot), live input from SDL events reaching a
// button, the screen and the layout following a resized window, and closing the window
// flushing the store. Skipped where no X server can be had.
#include <gtest/gtest.h>
#include "engine/platform/sdl_library.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "app/options.h"
#include "app/window_runner.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/screen.h"
#include "engine/render/texture.h"
#include "engine/scene/registry.h"
#include "engine/store/player_prefs.h"
#include "engine/store/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/store/temp_dir.h"
#include "tests/support/virtual_display.h"

namespace tbtest {
namespace {

// A display: the one we have, or a private Xvfb.
bool haveDisplay() {
    return ensureDisplay("1280x1280x24");
}

// Presses the button named Ok with SDL mouse events once it is on screen, resizes the window,
// then closes it the way the user does, after writing down what it saw.
class WindowDriver : public eng::Behaviour {
    TB_COMPONENT(WindowDriver, eng::Behaviour)
  public:
    int frame = 0;
    int clicks = 0;
    int sinceResize = 0;
    void start() override {
        if (auto* b = eng::Object::find("Canvas/Ok")->getComponent<eng::Button>())
            b->onClick().addListener([this] { ++clicks; });
    }
    void update() override {
        ++frame;
        SDL_Event e{};
        if (frame == 3 || frame == 4) {
            // Window coordinates, y down: (60, 60) in a 320x180 window is (60, 120) for the game.
            e.type = frame == 3 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = frame == 3 ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = 60;
            e.button.y = 60;
            e.button.windowID = eng::sdl().GetWindowID(eng::sdl().GL_GetCurrentWindow());
            eng::sdl().PushEvent(&e);
        }
        if (frame == 5) eng::sdl().SetWindowSize(eng::sdl().GL_GetCurrentWindow(), 240, 300);
        // Resizing takes a round trip to the X server: wait for the new size, then close.
        bool resized = eng::Screen::width() == 240 && eng::Screen::height() == 300;
        if ((frame > 5 && resized && ++sinceResize == 3) || frame == 600) {
            eng::PlayerPrefs::SetInt("ui_window_clicks", clicks);
            eng::PlayerPrefs::SetInt("ui_window_resized", resized);
            // The layout followed: the root canvas sits at the middle of the new screen.
            eng::PlayerPrefs::SetInt("ui_canvas_x",
                                     int(eng::Object::find("Canvas")->transform().position().x));
            e.type = SDL_QUIT;
            eng::sdl().PushEvent(&e);
        }
    }
};
TB_REGISTER(WindowDriver)

// A game that starts paused, as a menu over a frozen level does.
class Pauser : public eng::Behaviour {
    TB_COMPONENT(Pauser, eng::Behaviour)
  public:
    void awake() override { eng::Time::setTimeScale(0); }
};
TB_REGISTER(Pauser)

// Slides its rectangle one pixel to the right every frame.
class Slider1px : public eng::Behaviour {
    TB_COMPONENT(Slider1px, eng::Behaviour)
  public:
    void update() override {
        if (auto* rt = gameObject().getComponent<eng::RectTransform>())
            rt->setAnchoredPosition(rt->anchoredPosition() + eng::Vec2{1, 0});
    }
};
TB_REGISTER(Slider1px)

// Black background; red and, over part of it, blue; a half-filled white bar; a yellow square
// in the top right corner; a green cover in a group at alpha 0; a button Ok.
const char* kScene = R"({"objects": [
  {"name": "Main Camera", "components": [{"type": "Camera", "clearFlags": 2, "backgroundColor": [0, 0, 0, 1]}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
   "children": [
     {"name": "Red", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "sizeDelta": [100, 60], "anchoredPosition": [10, 10]},
        {"type": "Image", "color": [1, 0, 0, 1]}]},
     {"name": "Blue", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "sizeDelta": [100, 60], "anchoredPosition": [60, 40]},
        {"type": "Image", "color": [0, 0, 1, 1]}]},
     {"name": "Bar", "components": [
        {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
         "sizeDelta": [100, 40], "anchoredPosition": [-10, 10]},
        {"type": "Image", "imageType": 2, "fillMethod": 0, "fillAmount": 0.5}]},
     {"name": "Corner", "components": [
        {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
         "sizeDelta": [50, 50], "anchoredPosition": [-10, -10]},
        {"type": "Image", "color": [1, 1, 0, 1]}]},
     {"name": "Hidden", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "CanvasGroup", "alpha": 0, "blocksRaycasts": false},
        {"type": "Image", "color": [0, 1, 0, 1]}]},
     {"name": "Ok", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "sizeDelta": [40, 40],
         "anchoredPosition": [60, -60]},
        {"type": "Image", "color": [0, 0, 0, 0]}, {"type": "Button"}]}]}DRIVER
]})";

class WindowUiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no X server and no Xvfb";
        std::filesystem::create_directories(dir.str() + "/content/scenes");
        std::ofstream(dir.file("content/build.json"))
            << R"({"scenes": ["Ui", "Driven", "Paused", "Moving"]})";
        std::string scene = kScene;
        std::string plain = scene, driven = scene;
        plain.replace(plain.find("DRIVER"), 6, "");
        driven.replace(driven.find("DRIVER"), 6,
                       R"(, {"name": "Driver", "components": [{"type": "WindowDriver"}]})");
        std::ofstream(dir.file("content/scenes/Ui.json")) << plain;
        std::ofstream(dir.file("content/scenes/Driven.json")) << driven;
        std::string paused = scene;
        paused.replace(paused.find("DRIVER"), 6,
                       R"(, {"name": "Pause", "components": [{"type": "Pauser"}]})");
        std::ofstream(dir.file("content/scenes/Paused.json")) << paused;
        std::string moving = scene;
        moving.replace(moving.find("DRIVER"), 6, R"(, {"name": "Moving", "components": [
            {"type": "RectTransform"}, {"type": "Canvas"}], "children": [{"name": "Dot",
            "components": [{"type": "RectTransform", "sizeDelta": [10, 10]},
            {"type": "Image", "color": [1, 1, 1, 1]}, {"type": "Slider1px"}]}]})");
        std::ofstream(dir.file("content/scenes/Moving.json")) << moving;
        options.contentDir = dir.file("content");
        options.dataDir = dir.file("data");
        options.quiet = true;
    }
    void TearDown() override { eng::Log::setEcho(true); }

    // Runs the window to a screenshot at game time 0.1 s and reads it back.
    std::shared_ptr<eng::Texture> shoot(int w, int h) {
        Options o = options;
        o.windowW = o.screenW = w;
        o.windowH = o.screenH = h;
        o.shotTime = 0.1;
        o.shotFile = dir.file("shot.png");
        EXPECT_EQ(runWindowed(o), 0);
        return eng::Texture::load(o.shotFile);
    }

    TempDir dir;
    Options options;
};

// Pixels near the middle of a colour block, rows counted from the bottom as the game does.
void expectPixel(const eng::Texture& t, int x, int y, eng::Color want, const char* what) {
    eng::Color c = t.getPixel(x, y);
    EXPECT_NEAR(c.r, want.r, 0.02f) << what << " at " << x << "," << y;
    EXPECT_NEAR(c.g, want.g, 0.02f) << what << " at " << x << "," << y;
    EXPECT_NEAR(c.b, want.b, 0.02f) << what << " at " << x << "," << y;
}

TEST_F(WindowUiTest, InterfaceDrawsOverTheSceneInBothOrientations) {
    struct Size {
        int w, h;
    };
    for (Size s : {Size{320, 180}, Size{180, 320}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        auto shot = shoot(s.w, s.h);
        ASSERT_TRUE(shot);
        ASSERT_EQ(shot->width(), s.w);
        ASSERT_EQ(shot->height(), s.h);
        const eng::Color red{1, 0, 0}, blue{0, 0, 1}, white{1, 1, 1}, black{0, 0, 0},
            yellow{1, 1, 0};
        expectPixel(*shot, 30, 25, red, "red alone");
        expectPixel(*shot, 90, 55, blue, "blue over red");
        expectPixel(*shot, 140, 90, blue, "blue alone");
        expectPixel(*shot, s.w - 100, 30, white, "the filled half of the bar");
        expectPixel(*shot, s.w - 20, 30, black, "the empty half of the bar");
        expectPixel(*shot, s.w - 35, s.h - 35, yellow, "top right corner");
        expectPixel(*shot, s.w / 2, s.h - 5, black, "under the group at alpha 0");
    }
}

TEST_F(WindowUiTest, ShotOfAPausedGameIsTakenOnUnscaledTime) {
    options.scene = "Paused";
    auto shot = shoot(320, 180);
    ASSERT_TRUE(shot);
    expectPixel(*shot, 30, 25, {1, 0, 0}, "red alone");
}

TEST_F(WindowUiTest, ClicksResizesAndClosingTheWindow) {
    Options o = options;
    o.scene = "Driven";
    o.windowW = o.screenW = 320;
    o.windowH = o.screenH = 180;
    EXPECT_EQ(runWindowed(o), 0);
    eng::SettingsStore store;
    ASSERT_TRUE(store.open(o.dataDir));
    EXPECT_EQ(store.getInt("ui_window_clicks", -1), 1);
    EXPECT_EQ(store.getInt("ui_window_resized", -1), 1);
    EXPECT_EQ(store.getInt("ui_canvas_x", -1), 120);
}

// --frames N closes the window after N frames, with the start-up time logged.
TEST_F(WindowUiTest, FrameCountClosesTheWindowAndReportsTheFirstFrame) {
    Options o = options;
    o.windowW = o.screenW = 320;
    o.windowH = o.screenH = 180;
    o.frames = 3;
    eng::Log::clear();
    EXPECT_EQ(runWindowed(o), 0);
    EXPECT_TRUE(eng::Log::contains("First frame presented in "));
    EXPECT_TRUE(eng::Log::contains("Window closed after 3 frames"));
}

}  // namespace
}  // namespace tbtest

namespace tbtest {
namespace {

// How many of the frames the closing log line counts were presented.
long presentedFrames() {
    for (const eng::LogEntry& entry : eng::Log::entries()) {
        const std::string& line = entry.text;
        auto at = line.find(" presented)");
        if (line.find("Window closed after") == std::string::npos || at == std::string::npos)
            continue;
        auto from = line.rfind(", ", at);
        return std::stol(line.substr(from + 2, at - from - 2));
    }
    return -1;
}

// A screen on which nothing moves is presented once and then left alone while the game runs
// on; one with something moving is presented every frame.
TEST_F(WindowUiTest, OnlyFramesThatChangeArePresented) {
    Options o = options;
    o.windowW = o.screenW = 320;
    o.windowH = o.screenH = 180;
    o.frames = 30;
    eng::Log::clear();
    EXPECT_EQ(runWindowed(o), 0);
    EXPECT_TRUE(eng::Log::contains("Window closed after 30 frames"));
    long still = presentedFrames();
    EXPECT_GE(still, 1);
    EXPECT_LE(still, 3) << "a still screen drawn again and again";

    o.scene = "Moving";
    eng::Log::clear();
    EXPECT_EQ(runWindowed(o), 0);
    EXPECT_EQ(presentedFrames(), 30);
}

}  // namespace
}  // namespace tbtest
