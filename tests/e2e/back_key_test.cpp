// The device's back key (Escape) on every screen of the bike game, and P while riding: each
// screen answers as its own on-screen back control does, and nothing answers while an advert
// covers the game. Played headless on the game's own content with scripted key events.
#include <gtest/gtest.h>

#include "engine/ads/ads.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/screen.h"
#include "session_fixture.h"

namespace game::e2e {
namespace {

TEST(BackKey, MainMenuAsksTheExitQuestionAndASecondPressClosesIt) {
    ContentCopy c;
    Play p(c.content(), c.data(), "MainMenu");
    ASSERT_TRUE(p.ok());
    p.seconds(0.5);
    const char* exitPanel = "Canvas/ExitPanel";
    const char* settings = "Canvas/SettingsPanel";
    ASSERT_FALSE(p.active(exitPanel));
    p.tap("Escape");
    EXPECT_TRUE(p.active(exitPanel));
    p.seconds(0.6);
    p.tap("Escape");
    p.seconds(0.6);  // it slides out, then goes
    EXPECT_FALSE(p.active(exitPanel));
    EXPECT_EQ(p.scene(), "MainMenu");
    EXPECT_FALSE(eng::Application::isQuitRequested());

    // An open settings panel is closed first, as its close button would.
    p.press("SettingsBtn");
    p.seconds(0.6);
    ASSERT_TRUE(p.active(settings));
    p.tap("Escape");
    p.seconds(0.6);
    EXPECT_FALSE(p.active(settings));
    EXPECT_FALSE(p.active(exitPanel));
    p.tap("Escape");
    EXPECT_TRUE(p.active(exitPanel));
}

TEST(BackKey, LevelSelectionAndTheStoreGoBackAsTheirBackButtons) {
    ContentCopy c;
    {
        Play p(c.content(), c.data(), "LevelSelection");
        ASSERT_TRUE(p.ok());
        p.seconds(0.3);
        p.press("ValleyBtn");
        ASSERT_TRUE(p.active("Canvas/LevelsPanel"));
        p.tap("Escape");  // a level panel goes back to the areas
        EXPECT_FALSE(p.active("Canvas/LevelsPanel"));
        EXPECT_TRUE(p.active("Canvas/ModePanel"));
        EXPECT_EQ(p.scene(), "LevelSelection");
        p.tap("Escape");  // the areas go back to the main menu
        EXPECT_EQ(p.scene(), "MainMenu");
    }
    Play store(c.content(), c.data(), "VehicleSelection");
    ASSERT_TRUE(store.ok());
    store.seconds(0.3);
    store.tap("Escape");
    EXPECT_EQ(store.scene(), "LevelSelection");
}

// Riding, the back key and P pause; on the pause panel either resumes; under the pause's
// interstitial neither does anything. The second pause within the advert cap shows none.
TEST(BackKey, WhileRidingItPausesOnThePausePanelItResumesUnderAnAdvertNothing) {
    ContentCopy c;
    Play p(c.content(), c.data(), "GamePlay");
    ASSERT_TRUE(p.ok());
    p.seconds(1.5);
    ASSERT_TRUE(p.active(gp::kHud));
    p.tap("Escape");
    EXPECT_TRUE(p.active(gp::kPause));
    EXPECT_EQ(eng::Time::timeScale(), 0.f);
    ASSERT_EQ(eng::Ads::showing(), eng::AdFormat::Interstitial);
    for (const char* key : {"Escape", "P"}) p.tap(key);
    EXPECT_TRUE(eng::Ads::isShowing()) << "the back key does not reach the game under an advert";
    EXPECT_TRUE(p.active(gp::kPause));
    p.press("btnResume");  // nor does a scripted press of what the advert covers
    EXPECT_TRUE(p.active(gp::kPause));
    EXPECT_TRUE(eng::Log::contains("'btnResume' is covered while the game is suspended"));
    p.press("Close");
    p.tap("Escape");
    EXPECT_FALSE(p.active(gp::kPause));
    EXPECT_TRUE(p.active(gp::kHud));
    EXPECT_EQ(eng::Time::timeScale(), 1.f);

    p.seconds(1);
    p.tap("P");
    EXPECT_TRUE(p.active(gp::kPause));
    EXPECT_FALSE(eng::Ads::isShowing()) << "one interstitial per 90 s of play";
    p.tap("P");
    EXPECT_TRUE(p.active(gp::kHud));
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
}

// After a crash with no lives left: the back key declines the revive offer, then leaves the
// game-over panel for the main menu; P does nothing on either.
TEST(BackKey, OnTheReviveOfferAndTheGameOverPanelItTakesTheWayOut) {
    ContentCopy c;
    c.writeLevel("Gen01", flatLevel("Gen01", {.lives = 0, .fallAt = 6}));
    c.useLevels({"Gen01"});
    c.standIn("MainMenu");
    c.preset("coins", 1000);
    c.writePresets();
    Play p(c.content(), c.data(), "GamePlay", "never");
    ASSERT_TRUE(p.ok());
    p.seconds(1.1);
    p.key("Up", true);
    ASSERT_TRUE(p.until([&] { return p.active(gp::kRevive); }, 8));
    p.key("Up", false);
    p.seconds(0.6);
    p.tap("P");
    EXPECT_FALSE(p.active(gp::kPause));
    p.tap("Escape");  // as NO THANKS
    EXPECT_TRUE(p.active(gp::kGameOver));
    p.tap("P");
    EXPECT_FALSE(p.active(gp::kPause));
    p.tap("Escape");  // as MENU
    EXPECT_TRUE(p.until([&] { return p.scene() == "MainMenu"; }, 1));
}

}  // namespace
}  // namespace game::e2e
