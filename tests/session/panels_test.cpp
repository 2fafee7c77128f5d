// The small in-level panels: the template's continue offer, the level briefing, and the hold
// buttons that carry the riding controls.
#include <gtest/gtest.h>

#include "engine/input/pointer_handler.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "framework/oru_button_events.h"
#include "framework/oru_events.h"
#include "persistence/store_keys.h"
#include "riding/input_controller.h"
#include "session/hold_button.h"
#include "session/mission_ui.h"
#include "session/watch_video_to_continue_game.h"
#include "session_fixture.h"

namespace game::testing {
namespace {

// Builds one entry for a scene's "objects" array. The "active" key is written only when it is
// false, so an ordinary object carries just its name and components. Components must be an array
// even for an object that has none, which is why the empty ones pass Json::array().
Json object(const std::string& name, Json components, bool active = true) {
    Json o = {{"name", name}, {"components", components}};
    if (!active) o["active"] = false;
    return o;
}

// Log shared by the three handlers below. It is a global because they are plain functions with
// nowhere to keep state, so a test clears it before each stretch it wants to check.
std::vector<std::string> gHeard;
// The prefix names the event and the sender's text follows, so comparing the whole vector checks
// which events came, who sent them and in what order.
void heardSound(const Sender& s, const EventArgs&) {
    gHeard.push_back("sound " + s.ToString());
}
void heardVideo(const Sender& s, const EventArgs&) {
    gHeard.push_back("video " + s.ToString());
}
void heardRespawn(const Sender& s, const EventArgs&) {
    gHeard.push_back("respawn " + s.ToString());
}

// Scene for the continue offer. GameEnd and HUD start switched off, so finding either active later
// proves the offer switched it on. Offer names itself as its own menu, so closing the menu
// switches off the object that carries the component.
class ContinueOfferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g.writeScene(
            "Level",
            {{"objects", Json::array({
                             object("Ring", Json::array({{{"type", "Image"}, {"imageType", 2}}})),
                             object("Count", Json::array({{{"type", "Text"}}})),
                             object("GameEnd", Json::array(), false),
                             object("HUD", Json::array(), false),
                             object("Offer", Json::array({{{"type", "WatchVideoToContinueGame"},
                                                           {"fillmage", "Ring"},
                                                           {"counter", "Count"},
                                                           {"gameEnd", "GameEnd"},
                                                           {"Watchvediomenu", "Offer"},
                                                           {"HUD", "HUD"}}})),
                         })}});
        ASSERT_TRUE(g.start("Level"));
        // The log is emptied and the handlers are subscribed only once the scene is running, so
        // events raised during start-up cannot reach a test's expectations.
        gHeard.clear();
        OruEvents::PlaySingleShotSound.Subscribe(&heardSound);
        OruEvents::showVideo.Subscribe(&heardVideo);
        OruEvents::OnPlayerRespawn.Subscribe(&heardRespawn);
    }
    SessionGame g;
};

// Twenty counts over ten seconds is two per second: at 2.5 s five are gone and 15 shows, at 7.5 s
// fifteen are gone and 5 shows.
TEST_F(ContinueOfferTest, CountsDownFromTwentyInTenSecondsThenShowsTheGameEnd) {
    g.frames(1);
    EXPECT_EQ(g.text("Count"), "20");
    const struct {
        double at;
        const char* shows;
    } marks[] = {{2.5, "15"}, {5.0, "10"}, {7.5, "5"}};
    // The frame run above has already used 1/60 s, so the clock starts there and not at zero.
    double now = 1.0 / 60;
    for (auto& m : marks) {
        // seconds() takes a length of time, not a moment, so only the gap since the last mark is
        // run. Passing m.at itself would add the marks up and overshoot.
        g.seconds(m.at - now);
        now = m.at;
        EXPECT_EQ(g.text("Count"), m.shows) << m.at;
        EXPECT_FALSE(g.active("GameEnd"));
    }
    // 7.5 s plus 2.6 s is 10.1 s, just beyond the end of the count, which leaves room for frame
    // steps that do not land exactly on ten.
    g.seconds(2.6);
    EXPECT_EQ(g.text("Count"), "0");
    EXPECT_TRUE(g.active("GameEnd"));
    EXPECT_FALSE(g.active("Offer"));
}

TEST_F(ContinueOfferTest, TheWatchVideoButtonAsksForAVideoAndAWatchedOneRespawns) {
    g.frames(1);
    // The button event is shared by name, so the offer must ignore a button that is not its own.
    OruButtonEvents::buttonUp.Raise("Btn_Pause");
    EXPECT_TRUE(gHeard.empty());
    OruButtonEvents::buttonUp.Raise("WatchVideoButton");
    // The exact vector also fixes the order: the click sounds before the video is asked for, and
    // each happens once.
    EXPECT_EQ(gHeard, (std::vector<std::string>{"sound Click", "video "}));
    gHeard.clear();
    // Called directly in place of a finished video, so the respawn can be tested without playing
    // one.
    g.find("Offer")->getComponent<WatchVideoToContinueGame>()->afterWatchedVideo();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"respawn "}));
    EXPECT_TRUE(g.active("HUD"));
    // The offer goes with the video, and its count-down never brings the game end over the ride.
    EXPECT_FALSE(g.find("Offer")->activeSelf());
    // Eleven seconds is longer than the whole ten-second count, so a count-down still running
    // would have shown the game end by now.
    g.seconds(11);
    EXPECT_FALSE(g.active("GameEnd"));
    gHeard.clear();
    OruButtonEvents::buttonUp.Raise("WatchVideo");
    EXPECT_TRUE(gHeard.empty());
}

TEST(MissionBriefing, ShowsTheBriefingOfTheStoredLevelAndOpensAndCloses) {
    // Stored levels count from 1 while the missions list counts from 0: level 2 picks the second
    // entry, "two". Level 4 lies past the three entries, so the text keeps the "-" it was given in
    // the scene, yet the panel still opens.
    for (int level : {2, 4}) {
        SCOPED_TRACE(level);
        // A new game for each pass, so the stored level and the panel state of one cannot leak
        // into the next.
        SessionGame g;
        g.writeScene(
            "Level",
            {{"objects",
              Json::array({
                  object("Panel", Json::array(), false),
                  object("Briefing", Json::array({{{"type", "Text"}, {"text", "-"}}})),
                  object("Mission", Json::array({{{"type", "MissionUI"},
                                                  {"txtMission", "Briefing"},
                                                  {"panelMission", "Panel"},
                                                  {"missions", {"one", "two", "three"}}}})),
              })}});
        // The level has to be stored before the scene starts, because the briefing is already
        // expected after the first frame.
        g.preset(keys::kLevel, level);
        ASSERT_TRUE(g.start("Level"));
        g.frames(1);
        EXPECT_TRUE(g.active("Panel"));
        EXPECT_EQ(g.text("Briefing"), level == 2 ? "two" : "-");  // no briefing for level 4
        auto* mission = g.find("Mission")->getComponent<MissionUI>();
        mission->btnCloseBriefing();
        EXPECT_FALSE(g.active("Panel"));
        mission->btnOpenBriefing();
        EXPECT_TRUE(g.active("Panel"));
    }
}

// The start briefing fades out after a few seconds of riding and is gone once faded; one the
// player opens again stays until closed, shown in full.
TEST(MissionBriefing, StartBriefingFadesAfterAFewSecondsOfRiding) {
    SessionGame g;
    // Three seconds of waiting and one of fading: the panel is whole until 3 s, half faded at 3.5
    // s and gone by 4 s. The scene gives no text or missions, so the fade must work without them.
    g.writeScene("Level",
                 {{"objects", Json::array({
                                  object("Panel", Json::array(), false),
                                  object("Mission", Json::array({{{"type", "MissionUI"},
                                                                  {"panelMission", "Panel"},
                                                                  {"fadeAfter", 3.0},
                                                                  {"fadeDuration", 1.0}}})),
                              })}});
    ASSERT_TRUE(g.start("Level"));
    g.seconds(2.9);
    EXPECT_TRUE(g.active("Panel"));
    // 2.9 s plus 0.6 s is 3.5 s, the middle of the fade.
    g.seconds(0.6);
    ASSERT_TRUE(g.active("Panel"));
    // The scene gives Panel no components, so this group must have been added while the game ran.
    auto* group = g.find("Panel")->getComponent<eng::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // Half way the alpha should be near 0.5; the wide bounds allow for frame steps and do not fix
    // the exact curve.
    EXPECT_GT(group->alpha, 0.2f);
    EXPECT_LT(group->alpha, 0.8f) << "half way through the fade";
    g.seconds(0.6);
    EXPECT_FALSE(g.active("Panel"));
    auto* mission = g.find("Mission")->getComponent<MissionUI>();
    mission->btnOpenBriefing();
    // Far longer than the four seconds that closed the start briefing, so a fade started again by
    // reopening would show up here.
    g.seconds(10);
    EXPECT_TRUE(g.active("Panel")) << "opened by the player, it waits to be closed";
    // The fade left this same group almost transparent, so reopening has to restore its alpha as
    // well as activate the panel.
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
}

// Two hold buttons wired through scene data to one InputController: Gas drives the vertical axis,
// Lean the horizontal one. Tests send pointer events straight to the buttons and read the axes
// after a few frames.
class HoldButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Builds the two handler lists of a button. Each entry names the target object, the
        // component type on it and the operation to call.
        auto calls = [](const char* press, const char* release) {
            return Json{
                {"onPress", {{{"target", "Input"}, {"type", "InputController"}, {"op", press}}}},
                {"onRelease",
                 {{{"target", "Input"}, {"type", "InputController"}, {"op", release}}}}};
        };
        Json gas = {{"type", "HoldButton"}};
        // update() merges the handler keys into the component entry and keeps its "type".
        gas.update(calls("OnUpwardKeyPress", "OnUpwardAndDownwardKeyRelease"));
        Json lean = {{"type", "HoldButton"}};
        lean.update(calls("OnForwardKeyPress", "OnForwardOrBackwardKeyRelease"));
        g.writeScene("Level",
                     {{"objects", Json::array({
                                      object("Input", Json::array({{{"type", "InputController"}}})),
                                      object("Gas", Json::array({{{"type", "Image"}}, gas})),
                                      object("Lean", Json::array({{{"type", "Image"}}, lean})),
                                  })}});
        ASSERT_TRUE(g.start("Level"));
        g.frames(1);
    }
    HoldButton* button(const char* name) { return g.find(name)->getComponent<HoldButton>(); }
    InputController* input() { return g.find("Input")->getComponent<InputController>(); }
    // Only the pointer id is filled in, as it is what tells one finger from another in these
    // tests.
    static eng::PointerEventData pointer(int id) {
        eng::PointerEventData e;
        e.pointerId = id;
        return e;
    }
    SessionGame g;
};

TEST_F(HoldButtonTest, HeldByEachPointerOnItsOwnAndLetGoByTheLast) {
    button("Gas")->onPointerDown(pointer(1));
    button("Lean")->onPointerDown(pointer(2));
    g.frames(2);
    EXPECT_EQ(input()->VerticalAxis, 1.f);
    EXPECT_EQ(input()->horizontalAxis, 1.f);
    EXPECT_LT(g.find("Gas")->transform().localScale().x, 1.f);  // pushed in while held

    button("Gas")->onPointerDown(pointer(3));  // a second finger on the same control
    // Pointer 3 still holds Gas, so lifting the first finger must not release it.
    button("Gas")->onPointerUp(pointer(1));
    g.frames(2);
    EXPECT_TRUE(button("Gas")->isHeld());
    EXPECT_EQ(input()->VerticalAxis, 1.f);
    button("Gas")->onPointerUp(pointer(3));
    button("Lean")->onPointerUp(pointer(9));  // not the pointer holding it
    g.frames(2);
    EXPECT_FALSE(button("Gas")->isHeld());
    EXPECT_EQ(input()->VerticalAxis, 0.f);
    EXPECT_EQ(input()->horizontalAxis, 1.f);
    // An exact comparison: the pushed-in scale has to be restored fully, not just nearly.
    EXPECT_EQ(g.find("Gas")->transform().localScale().x, 1.f);
}

TEST_F(HoldButtonTest, AControlSwitchedOffWhileHeldLetsGo) {
    HoldButton* gas = button("Gas");
    gas->onPointerDown(pointer(1));
    g.frames(2);
    ASSERT_EQ(input()->VerticalAxis, 1.f);
    // Switching the object off must act as a release, or the axis would stay at 1 with no finger
    // on the control.
    gas->gameObject().setActive(false);
    g.frames(2);
    EXPECT_EQ(input()->VerticalAxis, 0.f);
    EXPECT_FALSE(gas->isHeld());
    button("Lean")->onPointerDown(pointer(2));
    gas->onPointerUp(pointer(1));  // the late release calls nothing
    gas->gameObject().setActive(true);
    g.frames(2);
    // Lean was pressed before Gas got its late release, so an axis still at 1 shows that the
    // release did not disturb the other control.
    EXPECT_EQ(input()->horizontalAxis, 1.f);
}

}  // namespace
}  // namespace game::testing
