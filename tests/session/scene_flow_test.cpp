// Scenes that only pass the player on: the splash scene's two behaviours, the bike game's
// "LoadingScene", and the template loader with its percentage and caption.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/platform/screen.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "persistence/store_keys.h"
#include "session_fixture.h"

namespace game::testing {
namespace {

// Builds one entry for a scene's "objects" array, writing "active" only when it is false. The
// unnamed namespace keeps this helper local to the file, so another test file can define its own
// of the same name.
Json object(const std::string& name, Json components, bool active = true) {
    Json o = {{"name", name}, {"components", components}};
    if (!active) o["active"] = false;
    return o;
}

TEST(SceneFlow, LoadingSceneGoesOnToGamePlayAfterTwoSecondsEvenFromAPausedGame) {
    SessionGame g;
    g.writeScene(
        "LoadingScene",
        {{"objects", Json::array({object("L", Json::array({{{"type", "LoadingScene"}}}))})}});
    g.writeScene("GamePlay", {{"objects", Json::array({object("G", Json::array())})}});
    ASSERT_TRUE(g.start("LoadingScene"));
    // A scale of 0 stops scaled time, so a wait counted in it would never end. The scene must put
    // the scale back to 1, as checked below, and still leave on time.
    eng::Time::setTimeScale(0);  // left over from a paused level
    g.seconds(1.9);
    EXPECT_EQ(g.scene(), "LoadingScene");
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
    // 1.9 s have passed, so the 0.3 s limit lets the switch come no later than about 2.2 s; the
    // next check is tighter, at two and a half frames either side of 2 s.
    ASSERT_TRUE(g.runUntil([&] { return g.scene() == "GamePlay"; }, 0.3));
    EXPECT_NEAR(g.time(), 2.0, 2.5 / 60);
}

// The bar starts at 0.7 so that its reset can be seen. Scenes are written in build order, which
// puts Menu right after Splash and MainMenu behind it.
TEST(SceneFlow, SplashScreenLoadsTheNextSceneInBuildOrderAndShowsItsProgress) {
    SessionGame g;
    g.writeScene(
        "Splash",
        {{"objects",
          Json::array({object("Bar", Json::array({{{"type", "Image"}, {"fillAmount", 0.7}}})),
                       object("Splash", Json::array({{{"type", "SplashScreen"},
                                                      {"LoadingBar", "Bar"}}}))})}});
    g.writeScene("Menu", {{"objects", Json::array({object("M", Json::array())})}});
    g.writeScene("MainMenu", {{"objects", Json::array({object("Other", Json::array())})}});
    // A value other than the expected -1, so the later check proves the splash screen changed it.
    eng::Screen::setSleepTimeout(30);
    ASSERT_TRUE(g.start("Splash"));
    std::vector<float> fills;
    bool switched = g.runUntil(
        [&] {
            // The scene is checked first because Bar belongs to Splash and cannot be looked up
            // once Menu has replaced it.
            if (g.scene() != "Splash") return true;
            fills.push_back(*g.find("Bar")->getComponent<eng::Image>()->fillAmount());
            return false;
        },
        2);
    ASSERT_TRUE(switched);
    EXPECT_EQ(g.scene(), "Menu");  // build index + 1, not "MainMenu"
    EXPECT_EQ(eng::Screen::sleepTimeout(), -1);
    // Must be an ASSERT: front() on an empty vector is undefined behaviour.
    ASSERT_FALSE(fills.empty());
    EXPECT_LT(fills.front(), 0.7f);  // reset to 0 at the first frame, then the progress
    // The progress may stand still between samples but must not fall back.
    for (size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]);
}

// Menu sits between the two scenes in build order, so a load of simply the next scene would end
// there. Reaching MainMenu shows that this behaviour picks its target differently from
// SplashScreen.
TEST(SceneFlow, SplashSceneGoesStraightToTheMainMenu) {
    SessionGame g;
    g.writeScene(
        "Splash",
        {{"objects", Json::array({object("Splash", Json::array({{{"type", "SplashScene"}}}))})}});
    g.writeScene("Menu", {{"objects", Json::array()}});
    g.writeScene("MainMenu", {{"objects", Json::array()}});
    ASSERT_TRUE(g.start("Splash"));
    g.frames(2);
    EXPECT_EQ(g.scene(), "MainMenu");
}

// Scene for the template loader. Loader starts switched off because activating it is what sets the
// loading going, so each test chooses that moment itself.
class LoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g.writeScene(
            "Levels",
            {{"objects", Json::array({
                             object("Ball", Json::array({{{"type", "Image"}, {"imageType", 2}}})),
                             object("Percent", Json::array({{{"type", "Text"}}})),
                             object("Header", Json::array({{{"type", "Text"}}})),
                             object("Loader",
                                    Json::array({{{"type", "Loading"},
                                                  {"progressBallImage", "Ball"},
                                                  {"loadinTextCount", "Percent"},
                                                  {"loadingHeader", "Header"}}}),
                                    false),
                         })}});
        g.writeScene("ForestLevel_3",
                     {{"objects", Json::array({object("Forest", Json::array())})}});
    }
    // Gives null when the current scene has no Loader, as after the switch to the forest level.
    // The tests dereference the result, so they call it only while Levels is loaded.
    Loading* loader() {
        return g.find("Loader") ? g.find("Loader")->getComponent<Loading>() : nullptr;
    }
    SessionGame g;
};

TEST_F(LoaderTest, LoadsTheStoredSceneASecondAfterItIsSwitchedOn) {
    // The stored name decides which scene is loaded, so it is set before the game starts.
    g.presetString(keys::kLevelName, "ForestLevel_3");
    ASSERT_TRUE(g.start("Levels"));
    g.frames(1);
    g.find("Loader")->setActive(true);
    // No frame runs between the activation and these checks, so the first percentage, the empty
    // ball and the captions must be set during setActive itself.
    EXPECT_EQ(g.text("Percent"), "1%");
    EXPECT_EQ(*g.find("Ball")->getComponent<eng::Image>()->fillAmount(), 0.f);
    EXPECT_EQ(LoadingProbe::strings(*loader()),
              (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...",
                                        "Loading....", "Loading....."}));
    // Just short of the one-second wait: the scene and the "1%" must both be unchanged.
    g.seconds(0.9);
    EXPECT_EQ(g.scene(), "Levels");
    EXPECT_EQ(g.text("Percent"), "1%");
    ASSERT_TRUE(g.runUntil([&] { return g.scene() == "ForestLevel_3"; }, 1));
    EXPECT_NEAR(g.time(), 1.0, 0.2);
}

// Each activation appends the six captions, from no dots to five, without clearing the list, so
// two activations leave twelve.
TEST_F(LoaderTest, SwitchedOnAgainItAppendsTheCaptionsAgain) {
    ASSERT_TRUE(g.start("Levels"));
    g.frames(1);
    eng::Object* o = g.find("Loader");
    o->setActive(true);
    o->setActive(false);
    o->setActive(true);
    EXPECT_EQ(LoadingProbe::strings(*loader()).size(), 12u);
}

// Progress is measured against 0.9, which counts as complete. The percentage is progress / 0.9 *
// 100, rounded: 0.6 gives 66.7 and shows 67%. The number of dots is progress / 0.9 * 5, rounded:
// 0.6 gives 3.3 and shows three. At 0.95 the sums give 105.6 and 5.3, so the percentage has to be
// capped at 100.
TEST_F(LoaderTest, PercentageAndCaptionFollowTheProgressUpTo0_9) {
    ASSERT_TRUE(g.start("Levels"));
    g.frames(1);
    g.find("Loader")->setActive(true);
    auto op = std::make_shared<eng::AsyncOperation>();
    // Puts an operation owned by the test in the loader's place for it, so progress can be set by
    // hand instead of coming from a real load.
    LoadingProbe::setAsync(*loader(), op);
    const struct {
        float progress;
        const char* percent;
        const char* caption;
    } cases[] = {
        {0.f, "0%", "Loading"},
        {0.18f, "20%", "Loading."},
        {0.36f, "40%", "Loading.."},
        {0.45f, "50%", "Loading.."},  // 2.5 dots: a half goes to the even neighbour
        {0.6f, "67%", "Loading..."},
        {0.9f, "100%", "Loading....."},
        {0.95f, "100%", "Loading....."},  // past 0.9 the caption stays on its last entry
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.progress);
        // The loader shares this operation, so the new value is there for it to read in the next
        // frame. The seven cases take seven frames, about 0.12 s, well inside the one-second wait
        // before a load of its own.
        op->progress = c.progress;
        g.frames(1);
        EXPECT_EQ(g.text("Percent"), c.percent);
        EXPECT_EQ(g.text("Header"), c.caption);
    }
}

}  // namespace
}  // namespace game::testing
