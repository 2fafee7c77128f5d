// The level session of the bike game in a small "GamePlay": the level set, the bike spawn, the
// count-down, lives, the revive offer, game over, level complete with its reward and unlock,
// pause, skip and the scene-leaving buttons.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "engine/ads/ads.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "persistence/preferences.h"
#include "persistence/store_keys.h"
#include "session/checkpoint_signal.h"
#include "session/level_manager.h"
#include "session_fixture.h"

namespace game::testing {
namespace {

// Null when no session exists, so tests assert that the scene has started before they use it.
GameManager2* session() {
    return GameManager2::Instance.get();
}

// Returns -1 without a BGMusic object, which matches neither level the tests expect: 0.13 during
// play and 1 behind a panel.
float musicVolume() {
    eng::Object* o = eng::Object::find("BGMusic");
    return o ? o->getComponent<eng::AudioSource>()->volume() : -1.f;
}

// An absent object gives 1e9, far from both ends of the slides, -1200 (out) and 0 (in), so a wrong
// path fails the check.
float localY(SessionGame& g, const std::string& path) {
    eng::Object* o = g.find(path);
    return o ? o->transform().localPosition().y : 1e9f;
}

// The revive panel's sliding card, also while the panel is hidden.
float cardY() {
    // The card is taken by position, as the panel's second child. Reordering the children of the
    // revive panel would make this read another object.
    return session()->pnRevive->transform().getChild(1)->localPosition().y;
}

bool logged(const std::string& fragment) {
    return eng::Log::contains(fragment);
}

// ---- level set and bike spawn --------------------------------------------------------------

struct LevelCase {
    const char* what;
    int stored;  // 0: nothing stored
    bool testLevel;
    // Takes effect only with testLevel set: the stored-level cases leave it at 1 and still play
    // level 2 or 3.
    int testLevelNum;
    int expectPlayed;
    const char* expectLog;
};

TEST(LevelSet, SwitchesOnOneLevelAndSpawnsTheBikeAtItsStart) {
    // Out-of-range numbers go to the nearest end of the set of three: 7 becomes 3 and -4 becomes
    // 1. In the last case the test number 9 replaces the stored 1 before the range check and ends
    // as 3.
    const LevelCase cases[] = {
        {"fresh store", 0, false, 1, 1, "level 1"},
        {"stored level", 2, false, 1, 2, "level 2"},
        {"test level overrides the store", 1, true, 3, 3, "level 3"},
        {"stored level past the set", 7, false, 1, 3,
         "Stored level 7 is not in the level set (1 to 3); level 3 is played"},
        {"stored level below 1", -4, false, 1, 1,
         "Stored level -4 is not in the level set (1 to 3); level 1 is played"},
        {"test level past the set", 1, true, 9, 3, "Stored level 9 is not in the level set"},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.what);
        SessionGame g;
        SessionSetup s;
        s.levelManagerTest = c.testLevel;
        s.testLevelNum = c.testLevelNum;
        writeSessionGame(g, s);
        // With 0 the key stays absent, which is the state of a new store, not a stored level 0.
        if (c.stored) g.preset(keys::kLevel, c.stored);
        ASSERT_TRUE(g.start("GamePlay"));
        // Checks all three levels, so a second one left switched on fails as well.
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(g.active("Levels/Level" + std::to_string(n)), n == c.expectPlayed) << n;
        EXPECT_TRUE(logged(c.expectLog));
        // The whole session agrees on the level played.
        EXPECT_EQ(g.pref(keys::kLevel, 1), c.expectPlayed);
        ASSERT_NE(session(), nullptr);
        eng::Object* bike = session()->CurBike.get();
        ASSERT_NE(bike, nullptr);
        EXPECT_EQ(bike->name(), "Stub0(Clone)");
        // The start of level n is at x = 10 * n, so the position tells which level's start was
        // used: 30 means level 3.
        EXPECT_NEAR(bike->transform().position().x, 10.f * c.expectPlayed, 1e-4);
        EXPECT_NEAR(bike->transform().eulerAngles().y, 90.f, 1e-3);  // the template's rotation
        // Compares the transform itself, not its position, so the session has to hold the start
        // object of the played level.
        EXPECT_EQ(session()->startPoint.get(),
                  &g.find("Levels/Level" + std::to_string(c.expectPlayed) + "/Start")->transform());
    }
}

// With levelTemplates set, the scene holds no level objects of its own. The LevelManager builds
// the played level during the load and any other when level(n) is called.
TEST(LevelSet, BuildsOnlyThePlayedLevelFromItsTemplateAndOthersWhenAskedFor) {
    SessionGame g;
    SessionSetup s;
    s.levelTemplates = true;
    writeSessionGame(g, s);
    g.preset(keys::kLevel, 2);
    ASSERT_TRUE(g.start("GamePlay"));
    LevelManager* set = eng::Object::findObjectOfType<LevelManager>();
    ASSERT_NE(set, nullptr);
    // The count covers the whole set, including levels that are not built yet.
    EXPECT_EQ(set->levelCount(), 3);
    EXPECT_TRUE(g.active("Levels/Level2"));
    EXPECT_EQ(g.find("Levels/Level1"), nullptr);
    EXPECT_EQ(g.find("Levels/Level3"), nullptr);
    EXPECT_FALSE(set->isBuilt(3));
    // The bike starts inside the level built, and the level's own references reach its parts.
    ASSERT_NE(session()->CurBike.get(), nullptr);
    EXPECT_NEAR(session()->CurBike->transform().position().x, 20.f, 1e-4);
    auto* signal = g.find("Levels/Level2/CheckPoint/Signal")->getComponent<Signal>();
    EXPECT_EQ(signal->RedC.get(), g.find("Levels/Level2/CheckPoint/Signal/Red"));

    // Another level is built when asked for, once, switched off until it is played.
    eng::Object* third = set->level(3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third, g.find("Levels/Level3"));
    EXPECT_FALSE(g.active("Levels/Level3"));
    // A second request returns the same object, so asking again does not build a copy.
    EXPECT_EQ(set->level(3), third);
    EXPECT_TRUE(set->isBuilt(3));
    // Levels are numbered from 1. Both 0 and 4 lie outside the set of three and give null instead
    // of being moved to the nearest level.
    EXPECT_EQ(set->level(0), nullptr);
    EXPECT_EQ(set->level(4), nullptr);

    // Going on to the next level plays it from a fresh load of the scene.
    g.seconds(0.5);
    session()->btn_Next();
    // The new level is stored as soon as the button is pressed, before the scene changes, and the
    // reloaded GamePlay reads it from there.
    EXPECT_EQ(g.pref(keys::kLevel), 3);
    ASSERT_TRUE(g.runUntil([&] { return g.scene() == "LoadingScene"; }, 1));
    ASSERT_TRUE(g.runUntil([&] { return g.scene() == "GamePlay"; }, 3));
    EXPECT_TRUE(g.active("Levels/Level3"));
    // Level 2 belonged to the scene that was left, and the new scene builds level 3 alone.
    EXPECT_EQ(g.find("Levels/Level2"), nullptr);
}

TEST(LevelSet, ALevelWhoseTemplateIsMissingIsReportedAndTheSceneStillLoads) {
    SessionGame g;
    SessionSetup s;
    s.levelTemplates = true;
    writeSessionGame(g, s);
    // The template is deleted after the content is written and before the scene starts, so the set
    // still lists level 2 but cannot build it.
    std::filesystem::remove(g.contentDir() + "/templates/levels/Level2.json");
    g.preset(keys::kLevel, 2);
    ASSERT_TRUE(g.start("GamePlay"));
    EXPECT_EQ(g.find("Levels/Level2"), nullptr);
    EXPECT_TRUE(
        logged("LevelManager: level 2 ('levels/Level2') cannot be built: no template file"));
    EXPECT_TRUE(logged("LevelManager: level 2 has no level object"));
    // The others are still there to be built.
    LevelManager* set = eng::Object::findObjectOfType<LevelManager>();
    ASSERT_NE(set, nullptr);
    // One failed build does not stop the set from building another level afterwards.
    EXPECT_NE(set->level(1), nullptr);
}

TEST(LevelSet, StoredBikeOutsideTheListUsesTheNearestBike) {
    // With two bikes the valid numbers are 0 and 1, so 5 uses bike 1 and -2 uses bike 0. Unlike
    // the level number, the stored choice is not overwritten with the one used.
    const struct {
        int stored, expect;
        bool logs;
    } cases[] = {{1, 1, false}, {5, 1, true}, {-2, 0, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SessionGame g;
        SessionSetup s;
        s.bikes = 2;
        writeSessionGame(g, s);
        g.preset(keys::kBike, c.stored);
        ASSERT_TRUE(g.start("GamePlay"));
        ASSERT_NE(session()->CurBike.get(), nullptr);
        EXPECT_EQ(session()->CurBike->name(), "Stub" + std::to_string(c.expect) + "(Clone)");
        // Comparing with c.logs checks both directions: the valid choice must not produce the
        // line.
        EXPECT_EQ(logged("Stored bike " + std::to_string(c.stored) +
                         " is not in the bike list (0 to 1); bike " + std::to_string(c.expect) +
                         " is used"),
                  c.logs);
        EXPECT_EQ(g.pref(keys::kBike),
                  c.stored);  // the store's choice is the bike store's to change
    }
}

TEST(LevelSet, PlacesThePlayerAtTheLevelSpawnOnlyWhenAsked) {
    // Without respawnPlayer the player keeps the place given by the scene, x = -3 and no turn.
    // With it, the player moves to the spawn of level 2, at height 10 and turned by 60 degrees.
    for (bool respawn : {false, true}) {
        SCOPED_TRACE(respawn);
        SessionGame g;
        SessionSetup s;
        s.respawnPlayer = respawn;
        writeSessionGame(g, s);
        g.preset(keys::kLevel, 2);
        ASSERT_TRUE(g.start("GamePlay"));
        eng::Transform& player = g.find("Player")->transform();
        if (respawn) {
            EXPECT_NEAR(player.position().y, 10.f, 1e-4);
            EXPECT_NEAR(player.eulerAngles().y, 60.f, 1e-3);
        } else {
            EXPECT_NEAR(player.position().x, -3.f, 1e-4);
            EXPECT_NEAR(player.eulerAngles().y, 0.f, 1e-3);
        }
    }
}

// ---- count-down and lives ------------------------------------------------------------------

TEST(CountDown, ShowsOneImageASecondThenSlidesTheControlsIn) {
    for (int clips : {3, 1, 0}) {
        SCOPED_TRACE(clips);
        SessionGame g;
        SessionSetup s;
        s.clips.resize(size_t(clips));  // fewer clips than images: those steps are silent
        writeSessionGame(g, s);
        ASSERT_TRUE(g.start("GamePlay"));
        g.frames(1);
        EXPECT_FALSE(g.active("UI/pnPleaseWait"));
        EXPECT_NEAR(musicVolume(), 0.13f, 1e-6);
        // At half a second the count has not begun: no image is shown and the lives text is still
        // empty.
        g.seconds(0.5);
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(g.active("UI/Countdown/Count" + std::to_string(i)));
        EXPECT_EQ(g.text("UI/pnGamePlay/RemainLives"), "");
        // After the half second above, the steps are checked at 1.5, 2.5 and 3.5 s, in the middle
        // of each image's second, so a frame of rounding does not matter.
        for (int step = 0; step < 3; ++step) {
            g.seconds(1.0);  // mid-way through second 1 + step
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(g.active("UI/Countdown/Count" + std::to_string(i)), i == step)
                    << "step " << step;
            // The controls stay off screen for the whole count, so the player cannot use them yet.
            EXPECT_EQ(localY(g, "UI/pnGamePlay/Controls"), -1200.f);
        }
        EXPECT_EQ(g.text("UI/pnGamePlay/RemainLives"), "2");
        EXPECT_EQ(g.text("UI/pnGamePlay/TotalLives"), "2");
        // The speaker keeps the last clip it was given. With three clips that is CountdownGo; with
        // one, the later steps have no clip and CountdownBeep stays; with none, no clip is ever
        // set.
        auto* speaker = g.find("Session/Speaker")->getComponent<eng::AudioSource>();
        if (clips == 0)
            EXPECT_EQ(speaker->clip(), nullptr);
        else
            EXPECT_EQ(speaker->clip()->name(), clips == 3 ? "CountdownGo" : "CountdownBeep");
        // Controls slide from 1 + 3 s after the first frame, for 0.5 s.
        g.seconds(0.75);  // 4.25 s
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(g.active("UI/Countdown/Count" + std::to_string(i)));
        float y = localY(g, "UI/pnGamePlay/Controls");
        EXPECT_GT(y, -1200.f);
        EXPECT_LT(y, 0.f);
        // Reaches 4.75 s, past the end of the slide at 4.5 s, so the position has to be exactly 0.
        g.seconds(0.5);
        EXPECT_EQ(localY(g, "UI/pnGamePlay/Controls"), 0.f);
        // The count repeats by a timed call, which must have been cancelled once the last image is
        // gone.
        EXPECT_FALSE(session()->isInvoking("Count"));
    }
}

// ---- crashes, revives and game over --------------------------------------------------------

struct ReviveCase {
    const char* what;
    int coins;
    // Passed to start as the advert mode. "always" makes a rewarded video available for the revive
    // and "never" does not.
    const char* ads;
    bool offer, coinButton, videoButton;
};

// A revive costs 1000 coins, so 999 hides the coin button. The offer appears when at least one of
// the two ways is open; with neither, the third crash goes straight to game over.
TEST(Crash, LivesFirstThenTheReviveOfferOrTheGameOver) {
    const ReviveCase cases[] = {
        {"coins and video", 1000, "always", true, true, true},
        {"video only", 999, "always", true, false, true},
        {"coins only", 1000, "never", true, true, false},
        {"neither", 999, "never", false, false, false},
    };
    for (const ReviveCase& c : cases) {
        SCOPED_TRACE(c.what);
        SessionGame g;
        writeSessionGame(g);
        g.preset(keys::kCoins, c.coins);
        ASSERT_TRUE(g.start("GamePlay", c.ads));
        RespawnCounter respawns;
        g.seconds(1.5);
        // A new session has two lives. Each of the first two crashes uses one and respawns the
        // bike, and the third finds none left.
        for (int left : {1, 0}) {
            session()->GameOver();
            EXPECT_EQ(session()->RemainLives, left);
            EXPECT_EQ(g.text("UI/pnGamePlay/RemainLives"), std::to_string(left));
            EXPECT_FALSE(GameManager2Probe::isOver(*session()));
            EXPECT_NEAR(musicVolume(), 0.13f, 1e-6);
            g.seconds(1);
        }
        EXPECT_EQ(respawns.count(), 2);
        session()->GameOver();
        EXPECT_EQ(respawns.count(), 2);
        EXPECT_TRUE(GameManager2Probe::isOver(*session()));
        EXPECT_EQ(g.active("UI/pnRevive"), c.offer);
        EXPECT_EQ(g.active("UI/pnRevive/Card/ReviveCoinBtn"), c.coinButton);
        EXPECT_EQ(g.active("UI/pnRevive/Card/ReviveVideoBtn"), c.videoButton);
        EXPECT_EQ(g.active("UI/pnGameOver"), !c.offer);
        EXPECT_EQ(g.active("UI/pnGamePlay"), c.offer);
        // The music returns to full volume when play stops, whichever of the two panels is shown.
        EXPECT_NEAR(musicVolume(), 1.f, 1e-6);
        if (c.offer) {
            EXPECT_EQ(g.text("UI/pnRevive/Card/CoinsText"), std::to_string(c.coins) + " $");
            // The card takes about half a second from -1200 to 0: it is on its way at 0.25 s and
            // in place at 0.55 s.
            g.seconds(0.25);
            EXPECT_GT(cardY(), -1200.f);
            g.seconds(0.3);
            EXPECT_EQ(cardY(), 0.f);
        }
        // A second report of the same crash changes nothing.
        session()->GameOver();
        EXPECT_EQ(respawns.count(), 2);
    }
}

TEST(Crash, ACoinReviveLeavesNoCoinsAndTheNextCrashEndsTheRun) {
    SessionGame g;
    SessionSetup s;
    // With no lives the first crash already leads to the revive offer.
    s.lives = 0;
    writeSessionGame(g, s);
    // Without adverts the offer can come only from the coins, and the test presets none, so it
    // uses the balance of a new store.
    ASSERT_TRUE(g.start("GamePlay", "never"));
    RespawnCounter respawns;
    g.seconds(1.5);
    session()->GameOver();
    ASSERT_TRUE(g.active("UI/pnRevive"));
    g.seconds(0.6);
    session()->ReviveUsingCoin();
    EXPECT_EQ(g.pref(keys::kCoins, -1), 0);
    EXPECT_EQ(g.text("UI/pnRevive/Card/CoinsText"), "0 $");
    EXPECT_EQ(respawns.count(), 1);
    EXPECT_FALSE(GameManager2Probe::isOver(*session()));
    EXPECT_EQ(session()->RemainLives, 0);  // a revive gives no lives back
    EXPECT_NEAR(musicVolume(), 0.13f, 1e-6);
    // A quarter of a second into the slide the card is still visible, so it could be tapped again.
    g.seconds(0.25);
    EXPECT_TRUE(g.active("UI/pnRevive"));  // still sliding out
    // A second tap on the sliding card buys nothing: no coins taken, no second respawn.
    Preferences::Instance().Coins(1000);
    session()->ReviveUsingCoin();
    EXPECT_EQ(g.pref(keys::kCoins, -1), 1000);
    EXPECT_EQ(respawns.count(), 1);
    // Puts the balance back to 0, so that the next crash finds neither coins nor a video to offer.
    Preferences::Instance().Coins(0);
    // Makes 0.55 s since the revive. By now the panel is hidden and its card is back at -1200,
    // ready to slide in again.
    g.seconds(0.3);
    EXPECT_FALSE(g.active("UI/pnRevive"));
    EXPECT_EQ(cardY(), -1200.f);

    session()->GameOver();
    EXPECT_FALSE(g.active("UI/pnRevive"));
    EXPECT_TRUE(g.active("UI/pnGameOver"));
    EXPECT_FALSE(g.active("UI/pnGamePlay"));
    // Skipping the level costs a video, and none can be had in this mode.
    EXPECT_FALSE(g.active("UI/pnGameOver/OverSkip"));
    session()->ReviveUsingCoin();  // under 1000 coins: nothing
    EXPECT_EQ(respawns.count(), 1);
    EXPECT_EQ(g.pref(keys::kCoins, -1), 0);
}

TEST(Crash, AVideoReviveNeedsTheWholeVideo) {
    SessionGame g;
    SessionSetup s;
    s.lives = 0;
    writeSessionGame(g, s);
    // With no coins the offer has to come from the video alone, and the coin button stays hidden.
    g.preset(keys::kCoins, 0);
    ASSERT_TRUE(g.start("GamePlay", "always"));
    // Two seconds leaves room to close the first video early, at 0.5 s, while the second one runs
    // to its end within the 2.5 s given to it.
    eng::Ads::setDuration(eng::AdFormat::RewardedVideo, 2.f);
    RespawnCounter respawns;
    g.seconds(1.5);
    session()->GameOver();
    ASSERT_TRUE(g.active("UI/pnRevive"));
    EXPECT_FALSE(g.active("UI/pnRevive/Card/ReviveCoinBtn"));

    session()->ReviveWatchVideo();
    g.seconds(0.5);
    ASSERT_TRUE(eng::Ads::isShowing());
    eng::Ads::close();  // closed early: nothing
    g.seconds(0.5);
    EXPECT_EQ(respawns.count(), 0);
    EXPECT_TRUE(g.active("UI/pnRevive"));
    // Closing early changes nothing: the run is still over and the offer stays open, so the player
    // can try the video again.
    EXPECT_TRUE(GameManager2Probe::isOver(*session()));

    session()->ReviveWatchVideo();
    g.seconds(2.5);
    EXPECT_FALSE(eng::Ads::isShowing());
    EXPECT_EQ(respawns.count(), 1);
    EXPECT_FALSE(GameManager2Probe::isOver(*session()));
    g.seconds(0.6);
    EXPECT_FALSE(g.active("UI/pnRevive"));
}

TEST(Crash, DecliningTheReviveEndsTheRunWithAnInterstitialASecondLater) {
    SessionGame g;
    SessionSetup s;
    s.lives = 0;
    writeSessionGame(g, s);
    ASSERT_TRUE(g.start("GamePlay", "always"));
    g.seconds(1.5);
    session()->GameOver();
    g.seconds(0.6);
    session()->CancelRevive();
    EXPECT_TRUE(g.active("UI/pnGameOver"));
    EXPECT_TRUE(g.active("UI/pnGameOver/OverSkip"));
    EXPECT_FALSE(g.active("UI/pnGamePlay"));
    // The advert is due 1 s after the offer is declined. At 0.9 s there is none yet, and at 1.1 s
    // it is showing.
    g.seconds(0.9);
    EXPECT_FALSE(eng::Ads::isShowing());
    EXPECT_FALSE(g.active("UI/pnRevive"));  // slid out and hidden
    g.seconds(0.2);
    EXPECT_EQ(eng::Ads::showing(), eng::AdFormat::Interstitial);
}

// ---- the finish ----------------------------------------------------------------------------

struct FinishCase {
    int level, unlock;
    int expectUnlock;
    // Whether the Next button is visible. The test calls btn_Next in every case, also for the last
    // level, where the button is hidden.
    bool nextShown;
    const char* nextScene;
    int levelAfterNext;
};

TEST(Finish, PaysUnlocksAndTheNextButtonGoesOn) {
    // Unlocking and going on are separate. Level 10 opens 11 but leads to the level selection with
    // 10 still stored; level 3 with 7 already open leaves 7 and goes on to 4; level 30 has nothing
    // after it and leads to the main menu.
    const FinishCase cases[] = {
        {10, 10, 11, true, "LevelSelection", 10},  // end of the first area
        {20, 20, 21, true, "LevelSelection", 20},
        {3, 7, 7, true, "LoadingScene", 4},  // an older level opens nothing
        {5, 5, 6, true, "LoadingScene", 6},
        {30, 30, 30, false, "MainMenu", 30},  // the last level: no further unlock, no next
    };
    for (const FinishCase& c : cases) {
        SCOPED_TRACE(c.level);
        SessionGame g;
        SessionSetup s;
        s.levels = 30;
        writeSessionGame(g, s);
        g.preset(keys::kLevel, c.level);
        g.preset(keys::kLevelUnlock, c.unlock);
        g.preset(keys::kCoins, 1500);
        ASSERT_TRUE(g.start("GamePlay", "always"));
        g.seconds(1.5);
        session()->LevelComplete();
        EXPECT_TRUE(logged("Level Complete"));
        // 1500 coins at the start plus the reward of 1000.
        EXPECT_EQ(g.pref(keys::kCoins), 2500);
        EXPECT_EQ(g.pref(keys::kLevelUnlock), c.expectUnlock);
        EXPECT_TRUE(g.active("UI/pnLevelComplete"));
        EXPECT_FALSE(g.active("UI/pnGamePlay"));
        EXPECT_EQ(g.active("UI/pnLevelComplete/Next"), c.nextShown);
        EXPECT_NEAR(musicVolume(), 1.f, 1e-6);
        session()->LevelComplete();  // reported twice: paid once
        EXPECT_EQ(g.pref(keys::kCoins), 2500);
        // The interstitial follows the finish after 1 s, which is bracketed by the checks at 0.9 s
        // and 1.1 s.
        g.seconds(0.9);
        EXPECT_FALSE(eng::Ads::isShowing());
        g.seconds(0.2);
        EXPECT_EQ(eng::Ads::showing(), eng::AdFormat::Interstitial);
        eng::Ads::close();

        session()->btn_Next();
        g.seconds(0.6);  // the way out to the main menu waits 0.5 s, as its button does
        EXPECT_EQ(g.scene(), c.nextScene);
        EXPECT_EQ(g.pref(keys::kLevel), c.levelAfterNext);
    }
}

// A balance near the top of the int range stays at the top when a level pays, rather than
// wrapping to a large negative balance that the store would then keep.
TEST(Finish, TheRewardStopsAtTheTopOfTheCoinRange) {
    // The first start has room for 10 of the 1000 coins and the second for none. Both have to end
    // at exactly INT_MAX.
    for (int start : {INT_MAX - 10, INT_MAX}) {
        SCOPED_TRACE(start);
        SessionGame g;
        SessionSetup s;
        s.levels = 30;
        writeSessionGame(g, s);
        g.preset(keys::kLevel, 3);
        g.preset(keys::kCoins, start);
        ASSERT_TRUE(g.start("GamePlay", "never"));
        g.seconds(1.5);
        session()->LevelComplete();
        EXPECT_EQ(g.pref(keys::kCoins), INT_MAX);
    }
}

// Here the finish arrives while the run is over. The session marks the level as completed, but it
// pays nothing, unlocks nothing and leaves the revive offer on screen.
TEST(Finish, AFinishReportedDuringACrashCompletesNothing) {
    SessionGame g;
    SessionSetup s;
    s.lives = 0;
    writeSessionGame(g, s);
    g.preset(keys::kLevel, 2);
    g.preset(keys::kLevelUnlock, 2);
    g.preset(keys::kCoins, 1000);
    ASSERT_TRUE(g.start("GamePlay", "never"));
    RespawnCounter respawns;
    g.seconds(1.5);
    session()->GameOver();
    session()->LevelComplete();
    EXPECT_TRUE(GameManager2Probe::isCompleted(*session()));
    EXPECT_FALSE(g.active("UI/pnLevelComplete"));
    EXPECT_EQ(g.pref(keys::kCoins), 1000);
    EXPECT_EQ(g.pref(keys::kLevelUnlock), 2);
    EXPECT_TRUE(g.active("UI/pnRevive"));

    // After the revive the ride goes on, but crashes and finishes are ignored from now on.
    session()->ReviveUsingCoin();
    EXPECT_EQ(respawns.count(), 1);
    g.seconds(1);
    // The completed mark is still set after the revive, so the crash and the finish are both
    // ignored.
    session()->GameOver();
    session()->LevelComplete();
    // Long enough for a panel that would appear with a delay to show up.
    g.seconds(1.5);
    EXPECT_EQ(respawns.count(), 1);
    EXPECT_FALSE(g.active("UI/pnRevive"));
    EXPECT_FALSE(g.active("UI/pnGameOver"));
    EXPECT_FALSE(g.active("UI/pnLevelComplete"));
    // The 1000 coins went to the revive and no reward has replaced them.
    EXPECT_EQ(g.pref(keys::kCoins), 0);
}

TEST(Finish, ACrashAfterTheFinishChangesNothing) {
    SessionGame g;
    writeSessionGame(g);
    ASSERT_TRUE(g.start("GamePlay", "never"));
    RespawnCounter respawns;
    g.seconds(1.5);
    session()->LevelComplete();
    session()->GameOver();
    // The crash after the finish takes no life and causes no respawn; the level complete panel
    // stays.
    EXPECT_EQ(session()->RemainLives, 2);
    EXPECT_EQ(respawns.count(), 0);
    EXPECT_TRUE(g.active("UI/pnLevelComplete"));
    EXPECT_FALSE(g.active("UI/pnGameOver"));
}

// ---- pause, skip and leaving ---------------------------------------------------------------

TEST(Pause, FreezesTheGameAndOffersASkipOnlyWithAVideo) {
    for (const char* ads : {"always", "never"}) {
        SCOPED_TRACE(ads);
        // Pausing shows an interstitial, and the skip button needs a rewarded video, so both
        // checks follow the advert mode.
        const bool adverts = std::string(ads) == "always";
        SessionGame g;
        writeSessionGame(g);
        ASSERT_TRUE(g.start("GamePlay", ads));
        g.seconds(1.5);
        session()->btn_pause();
        EXPECT_EQ(eng::Time::timeScale(), 0.f);
        EXPECT_TRUE(g.active("UI/pnPause"));
        EXPECT_FALSE(g.active("UI/pnGamePlay"));
        EXPECT_NEAR(musicVolume(), 1.f, 1e-6);
        EXPECT_EQ(eng::Ads::isShowing(), adverts);
        EXPECT_EQ(g.active("UI/pnPause/PauseSkip"), adverts);
        const double frozen = g.time();
        g.seconds(1);
        // Frames keep running for a second while game time stands still, because the time scale is
        // 0.
        EXPECT_EQ(g.time(), frozen);
        // The interstitial is closed before the game goes on. Without adverts there is nothing
        // open to close.
        eng::Ads::close();
        session()->btn_resume();
        EXPECT_EQ(eng::Time::timeScale(), 1.f);
        EXPECT_FALSE(g.active("UI/pnPause"));
        EXPECT_TRUE(g.active("UI/pnGamePlay"));
        // Resuming brings the music back down to its level during play.
        EXPECT_NEAR(musicVolume(), 0.13f, 1e-6);
    }
}

TEST(Pause, MainMenuFromThePausePanelLeavesHalfASecondLater) {
    SessionGame g;
    writeSessionGame(g);
    ASSERT_TRUE(g.start("GamePlay", "never"));
    g.seconds(1.5);
    session()->btn_pause();
    g.seconds(0.5);
    session()->btn_MainMenu();
    // The time scale has to return to 1 before leaving, or the next scene would start frozen.
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
    EXPECT_TRUE(g.active("UI/pnPleaseWait"));
    // Leaving takes 0.5 s: at 0.4 s the game is still in GamePlay, and at 0.6 s it is in the main
    // menu.
    g.seconds(0.4);
    EXPECT_EQ(g.scene(), "GamePlay");
    g.seconds(0.2);
    EXPECT_EQ(g.scene(), "MainMenu");
}

TEST(Skip, AWatchedVideoSkipsTheLevel) {
    const struct {
        int level, unlock;
        const char* ads;
        // False means that the test closes the video before it ends. This has no effect in the
        // "never" case, where no video starts.
        bool watch;
        const char* expectScene;
        // A skip follows the same rules as a finish: 4 of 4 opens 5, 2 of 6 moves to 3 and leaves
        // 6 open, and 10 opens 11 but goes to the level selection.
        int expectLevel, expectUnlock;
    } cases[] = {
        {4, 4, "always", true, "LoadingScene", 5, 5},
        {2, 6, "always", true, "LoadingScene", 3, 6},
        {10, 10, "always", true, "LevelSelection", 10, 11},
        {30, 30, "always", true, "MainMenu", 30, 30},  // the last level is not played again
        {4, 4, "always", false, "GamePlay", 4, 4},     // closed early
        {4, 4, "never", true, "GamePlay", 4, 4},       // no video to watch
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.ads + (c.watch ? " watched" : " closed"));
        SessionGame g;
        SessionSetup s;
        s.levels = 30;
        writeSessionGame(g, s);
        g.preset(keys::kLevel, c.level);
        g.preset(keys::kLevelUnlock, c.unlock);
        ASSERT_TRUE(g.start("GamePlay", c.ads));
        eng::Ads::setDuration(eng::AdFormat::RewardedVideo, 1.f);
        g.seconds(1.5);
        session()->btn_pause();
        eng::Ads::close();  // the pause's interstitial
        g.frames(2);
        session()->Btn_skip();
        g.frames(2);
        if (!c.watch) eng::Ads::close();
        // The video lasts 1 s, so it has ended by now. LoadingScene stays up for 2 s, so it is
        // still the current scene when it is checked.
        g.seconds(1.5);
        EXPECT_EQ(g.scene(), c.expectScene);
        EXPECT_EQ(g.pref(keys::kLevel), c.expectLevel);
        EXPECT_EQ(g.pref(keys::kLevelUnlock), c.expectUnlock);
    }
}

TEST(Leaving, ReplayAndNextGoThroughTheLoadingSceneToGamePlayTwoSecondsLater) {
    SessionGame g;
    writeSessionGame(g);
    g.preset(keys::kLevel, 2);
    ASSERT_TRUE(g.start("GamePlay", "never"));
    g.seconds(1.5);
    session()->btn_Replay();
    EXPECT_TRUE(g.active("UI/pnPleaseWait"));
    g.frames(2);
    ASSERT_EQ(g.scene(), "LoadingScene");
    // A replay leaves the stored level alone, so the same level is built after the reload.
    EXPECT_EQ(g.pref(keys::kLevel), 2);
    // Time is measured from the first sight of LoadingScene, and the check below allows two and a
    // half frames for the steps in between.
    const double entered = g.time();
    ASSERT_TRUE(g.runUntil([&] { return g.scene() == "GamePlay"; }, 3));
    EXPECT_NEAR(g.time() - entered, 2.0, 2.5 / 60);
    EXPECT_TRUE(g.active("Levels/Level2"));
}

TEST(Checkpoint, TurnsTheSignalGreenAndShowsTheNotice) {
    SessionGame g;
    writeSessionGame(g);
    ASSERT_TRUE(g.start("GamePlay", "never"));
    g.frames(1);
    eng::Object* sig = g.find("Levels/Level1/CheckPoint/Signal");
    ASSERT_NE(sig, nullptr);
    // The signal object is passed in, and its Red and Green children are switched over at once,
    // without a frame in between.
    session()->showCheckPoint(sig);
    EXPECT_FALSE(g.active("Levels/Level1/CheckPoint/Signal/Red"));
    EXPECT_TRUE(g.active("Levels/Level1/CheckPoint/Signal/Green"));
    EXPECT_TRUE(logged("chk Point"));
    EXPECT_NE(g.find("UI/Notices/Notice(Clone)"), nullptr);
    session()->showCheckPoint(nullptr);  // no signal: only the notice
    // Each call adds a notice of its own. No frame has run between the two calls, so both are
    // still there.
    EXPECT_EQ(g.find("UI/Notices")->transform().childCount(), 2);
}

}  // namespace
}  // namespace game::testing
