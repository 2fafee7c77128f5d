// The tutorial as the one source of the game start, and its "AlreadyShownCount" counter.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/store/player_prefs.h"
#include "engine/ui/image.h"
#include "framework/oru.h"
#include "framework/oru_events.h"
#include "session/tutorial.h"

namespace game {
namespace {

// Checks when the tutorial raises the game start, and what it leaves behind in the stored count,
// the panel and the HUD. The fixture resets the shared state, builds a tutorial wired to
// stand-alone UI objects and steps the engine by hand. The listener below counts raised starts
// here, so a test can tell a missing start from a repeated one.
int gStarts = 0;
void heardStart(const Sender&, const EventArgs&) {
    ++gStarts;
}

class TutorialTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::setEcho(false);
        // Events, prefs and the restart flag are not fixture members, so they would carry over
        // from one test to the next. The reset precedes the subscription below.
        OruEvents::Reset();
        eng::PlayerPrefs::DeleteAll();
        Oru::GameRestart = false;
        gStarts = 0;
        OruEvents::OnGameStart.Subscribe(&heardStart);
        hud = eng::Object::create("HUD");
        hud->setActive(false);
        panel = eng::Object::create("TutorialPanel");
        panel->setActive(false);
        fill = eng::Object::create("Progress")->addComponent<eng::Image>();
    }
    void TearDown() override {
        engine.destroyAll();
        OruEvents::Reset();
        eng::PlayerPrefs::DeleteAll();
        Oru::GameRestart = false;
        eng::Log::setEcho(true);
    }
    // Creates the tutorial (its creation runs at once); the first frame comes with frame().
    Tutorial* make() {
        eng::Object* o = eng::Object::create("Tutorial");
        // The object stays inactive while its references are set, so creation, which runs on
        // activation, already finds them.
        o->setActive(false);
        auto* t = o->addComponent<Tutorial>();
        t->HudMenu = hud;
        t->TutorialContainer = panel;
        t->progressFill = fill;
        o->setActive(true);
        return t;
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine.tick(1.0 / 60);
    }
    // Press and release are queued in separate frames, so one tap advances the engine by two
    // frames.
    void tap() {
        eng::InputEvent e;
        e.kind = eng::InputEvent::Kind::PointerDown;
        e.position = {100, 100};
        eng::Input::queue(e);
        frame();
        e.kind = eng::InputEvent::Kind::PointerUp;
        eng::Input::queue(e);
        frame();
    }
    // The default of -1 tells an absent count from a stored 0.
    int shownCount() { return eng::PlayerPrefs::GetInt("AlreadyShownCount", -1); }

    eng::Engine engine;
    eng::InputSystem input;
    eng::Object* hud = nullptr;
    eng::Object* panel = nullptr;
    eng::Image* fill = nullptr;
};

struct StartCase {
    const char* what;
    // Empty leaves the key out of the prefs, a different case from a stored 0.
    std::optional<int> storedCount;
    bool restartFlag;
};

TEST_F(TutorialTest, EveryLevelStartsAtTheFirstFrame) {
    const StartCase cases[] = {
        {"count absent", std::nullopt, false},
        {"count 0", 0, false},
        {"count 4", 4, false},
        {"count 6 from the last level", 6, false},
        {"reloaded through Restart", 6, true},
    };
    // The cases share one engine, so each resets what the previous one changed and removes its
    // tutorial at the end.
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        eng::PlayerPrefs::DeleteAll();
        if (c.storedCount) eng::PlayerPrefs::SetInt("AlreadyShownCount", *c.storedCount);
        Oru::GameRestart = c.restartFlag;
        gStarts = 0;
        hud->setActive(false);
        Tutorial* t = make();
        EXPECT_FALSE(Oru::GameRestart);  // cleared at creation
        EXPECT_EQ(gStarts, 0);           // not before the first frame
        frame();
        EXPECT_EQ(gStarts, 1);
        // The count ends at 6 whatever was stored, even when it was absent.
        EXPECT_EQ(shownCount(), 6);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_TRUE(hud->activeSelf());
        EXPECT_FALSE(t->gameObject().activeSelf());
        frame(5);
        EXPECT_EQ(gStarts, 1);
        eng::Object::destroy(&t->gameObject());
        frame();
    }
}

TEST_F(TutorialTest, ReactsToTheGameStartOnce) {
    Tutorial* t = make();
    frame();
    ASSERT_EQ(gStarts, 1);
    // The HUD is hidden and the flag set by hand, so any further reaction would show as a change
    // in either.
    hud->setActive(false);
    Oru::GameRestart = true;
    OruEvents::OnGameStart.Raise(nullptr);  // switched off: no longer listening
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_TRUE(Oru::GameRestart);
    EXPECT_FALSE(t->gameObject().activeSelf());
}

TEST_F(TutorialTest, GameStartFromElsewhereEndsTheTutorialBeforeItsFirstFrame) {
    Tutorial* t = make();
    // Set after creation, so the clearing checked below can only come from the raised event.
    Oru::GameRestart = true;
    OruEvents::OnGameStart.Raise(nullptr);
    EXPECT_FALSE(Oru::GameRestart);
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_FALSE(t->gameObject().activeSelf());
}

// The panel only shows when the count is lowered between creation and the first frame; the
// taps then fill the progress and the seventh starts the game.
TEST_F(TutorialTest, PanelTapsThroughToTheGameStart) {
    Tutorial* t = make();
    // This must follow make(), as a count stored earlier would not bring up the panel. The first
    // frame then raises it from 2 to 3.
    eng::PlayerPrefs::SetInt("AlreadyShownCount", 2);
    frame();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(gStarts, 0);
    EXPECT_EQ(shownCount(), 3);
    // Each tap adds a sixth: the third gives 3/6 = 0.5, and the sixth fills the bar without
    // starting the game.
    const float fills[] = {1.f / 6, 2.f / 6, 0.5f, 4.f / 6, 5.f / 6, 1.f};
    for (float expected : fills) {
        tap();
        EXPECT_NEAR(*fill->fillAmount(), expected, 1e-5);
        EXPECT_EQ(gStarts, 0);
    }
    frame(30);  // holding still does not count
    EXPECT_EQ(gStarts, 0);
    tap();
    EXPECT_EQ(gStarts, 1);
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_FALSE(t->gameObject().activeSelf());
    // The tutorial is inactive by now, so another tap must not raise a second start.
    tap();
    EXPECT_EQ(gStarts, 1);
    EXPECT_EQ(shownCount(), 3);
}

}  // namespace
}  // namespace game
