// The level session end to end: "GamePlay" as shipped (panels, buttons, count-down, the bike from
// its template) ridden by scripted input through the headless runner. Levels are the game's own
// where that is the point of the test, otherwise short generated ones: flat ground with a fall
// trigger a few metres ahead (the bike rides into it and crashes again after each respawn) or a
// finish trigger.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ads/ads.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "persistence/store_keys.h"
#include "riding/input_controller.h"
#include "session/game_manager2.h"
#include "session_fixture.h"

namespace game::e2e {
namespace {

const char* kHoldThrottle = "0.0 key down Up\n";

GameManager2* session() {
    return GameManager2::Instance.get();
}

std::vector<std::string> levelNames(int count) {
    std::vector<std::string> names;
    for (int n = 1; n <= count; ++n) names.push_back((n < 10 ? "Gen0" : "Gen") + std::to_string(n));
    return names;
}

// A copy of the content whose level set is `count` generated levels, all alike.
void generatedLevels(ContentCopy& c, int count, const LevelSpec& spec) {
    auto names = levelNames(count);
    for (auto& n : names) c.writeLevel(n, flatLevel(n, spec));
    c.useLevels(names);
    for (const char* s : {"MainMenu", "LevelSelection", "VehicleSelection"}) c.standIn(s);
}

// ---- the shipped first level ---------------------------------------------------------------

TEST(SessionRide, FreshStoreLevelOneWithTheThrottleHeldEndsCompleteAndNextLeadsToLevelTwo) {
    ContentCopy c;  // the game's content as it is; only the store is fresh
    Play p(c.content(), c.data(), "GamePlay");
    ASSERT_TRUE(p.ok());
    p.script(kHoldThrottle);
    ASSERT_TRUE(p.active("Levels/Level01"));
    ASSERT_TRUE(p.until([&] { return p.active(gp::kComplete); }, 60))
        << "no level-complete panel within 60 s";
    const double finishedAt = p.time();
    EXPECT_LT(finishedAt, 60.0);
    EXPECT_TRUE(eng::Log::contains("chk Point"));  // passed the checkpoint on the way
    EXPECT_EQ(p.pref(keys::kCoins), 2000);
    EXPECT_EQ(p.pref(keys::kLevelUnlock), 2);
    EXPECT_TRUE(p.active(gp::kNext));
    EXPECT_FALSE(p.active(gp::kHud));

    p.seconds(1.2);
    ASSERT_TRUE(eng::Ads::isShowing());  // the interstitial a second after the panel
    p.press("Close");
    p.press("NEXT LEVEL");
    EXPECT_EQ(p.scene(), "LoadingScene");
    EXPECT_EQ(p.pref(keys::kLevel), 2);
    const double loadingAt = p.time();
    ASSERT_TRUE(p.until([&] { return p.scene() == "GamePlay"; }, 3));
    EXPECT_NEAR(p.time() - loadingAt, 2.0, 3.0 / 60);
    p.frames(1);
    EXPECT_TRUE(p.active("Levels/Level02"));
    EXPECT_FALSE(p.active("Levels/Level01"));
    ASSERT_NE(session(), nullptr);
    EXPECT_NE(session()->CurBike.get(), nullptr);
}

// The count-down of the shipped scene: one image a second from 1 s, then the controls slide in.
TEST(SessionRide, CountDownShowsEachImageForASecondThenTheControlsSlideIn) {
    ContentCopy c;
    Play p(c.content(), c.data(), "GamePlay", "never");
    ASSERT_TRUE(p.ok());
    const std::vector<std::string> images = {"Count3", "Count2", "Count1", "CountGo"};
    std::vector<double> first(images.size(), -1), last(images.size(), -1);
    double leftAt = -1, inAt = -1;
    p.until(
        [&] {
            const double t = p.time();
            for (size_t i = 0; i < images.size(); ++i)
                if (p.active("Canvas/Countdown/" + images[i])) {
                    if (first[i] < 0) first[i] = t;
                    last[i] = t;
                }
            const float y = p.find(gp::kControls)->transform().localPosition().y;
            if (leftAt < 0 && y > -1200.f) leftAt = t;
            if (inAt < 0 && y == 0.f) inAt = t;
            return inAt >= 0;
        },
        8);
    const double frame = 1.0 / 60;
    for (size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(images[i]);
        EXPECT_NEAR(first[i], 1.0 + double(i), 1.5 * frame);
        EXPECT_NEAR(last[i] + frame, 2.0 + double(i), 1.5 * frame);  // on screen for one second
    }
    // 1 + 4 images after the first frame; the slide shows from the frame after it starts.
    EXPECT_NEAR(leftAt, 5.0, 2.5 * frame);
    EXPECT_NEAR(inAt, 5.5, 2.5 * frame);
    EXPECT_EQ(p.text(gp::kRemainLives), "3");
}

// ---- crashes -------------------------------------------------------------------------------

// Rides into the fall trigger again and again; returns when the session has handled one more
// crash (a life lost, or a panel up).
bool nextCrash(Play& p) {
    const int lives = session()->RemainLives;
    return p.until(
        [&] {
            return session()->RemainLives != lives || p.active(gp::kRevive) ||
                   p.active(gp::kGameOver);
        },
        12);
}

TEST(SessionRide, LivesThenTheReviveOfferWithEitherOrBothButtonsThenGameOver) {
    ContentCopy c;
    generatedLevels(c, 3, {.lives = 2, .fallAt = 9});
    c.writePresets();
    Play p(c.content(), c.data(), "GamePlay", "always");
    ASSERT_TRUE(p.ok());
    eng::Ads::setDuration(eng::AdFormat::RewardedVideo, 1.f);
    p.script(kHoldThrottle);
    p.seconds(1.1);
    ASSERT_EQ(p.text(gp::kRemainLives), "2");

    for (const char* left : {"1", "0"}) {
        ASSERT_TRUE(nextCrash(p));
        EXPECT_EQ(p.text(gp::kRemainLives), left);
        EXPECT_FALSE(p.active(gp::kRevive));
    }
    // No lives left, 1000 coins and a video: the offer with both buttons.
    ASSERT_TRUE(nextCrash(p));
    ASSERT_TRUE(p.active(gp::kRevive));
    EXPECT_TRUE(p.active(gp::kCoinButton));
    EXPECT_TRUE(p.active(gp::kVideoButton));
    EXPECT_EQ(p.text(gp::kCoinsText), "1000 $");
    p.seconds(0.6);
    p.press("ReviveCoinBtn");
    EXPECT_EQ(p.pref(keys::kCoins, -1), 0);
    EXPECT_EQ(p.text(gp::kCoinsText), "0 $");
    p.seconds(0.6);
    EXPECT_FALSE(p.active(gp::kRevive));

    // The coins are gone: the next offer has only the video button (hidden for the scene).
    ASSERT_TRUE(nextCrash(p));
    ASSERT_TRUE(p.active(gp::kRevive));
    EXPECT_FALSE(p.active(gp::kCoinButton));
    EXPECT_TRUE(p.active(gp::kVideoButton));
    p.seconds(0.6);
    p.press("ReviveVideoBtn");
    EXPECT_EQ(eng::Ads::showing(), eng::AdFormat::RewardedVideo);
    p.seconds(1.2);  // watched to the end
    EXPECT_FALSE(eng::Ads::isShowing());
    p.seconds(0.6);
    EXPECT_FALSE(p.active(gp::kRevive));

    ASSERT_TRUE(nextCrash(p));
    ASSERT_TRUE(p.active(gp::kRevive));
    p.seconds(0.6);
    p.press("NO THANKS");
    EXPECT_TRUE(p.active(gp::kGameOver));
    EXPECT_FALSE(p.active(gp::kHud));
    EXPECT_TRUE(p.active("Canvas/pnGameOver/Card/OverSkip"));
    p.seconds(1.1);
    EXPECT_EQ(eng::Ads::showing(), eng::AdFormat::Interstitial);
    EXPECT_EQ(p.text(gp::kRemainLives), "0");
}

TEST(SessionRide, WithoutCoinsOrVideosTheLastCrashEndsTheRun) {
    ContentCopy c;
    generatedLevels(c, 3, {.lives = 1, .fallAt = 9});
    c.preset(keys::kCoins, 999);
    c.writePresets();
    Play p(c.content(), c.data(), "GamePlay", "never");
    ASSERT_TRUE(p.ok());
    p.script(kHoldThrottle);
    p.seconds(1.1);
    ASSERT_EQ(p.text(gp::kRemainLives), "1");
    ASSERT_TRUE(nextCrash(p));
    EXPECT_EQ(p.text(gp::kRemainLives), "0");
    ASSERT_TRUE(nextCrash(p));
    EXPECT_FALSE(p.active(gp::kRevive));
    EXPECT_TRUE(p.active(gp::kGameOver));
    EXPECT_FALSE(p.active("Canvas/pnGameOver/Card/OverSkip"));
    p.seconds(1.5);
    EXPECT_FALSE(eng::Ads::isShowing());
    EXPECT_EQ(p.pref(keys::kCoins), 999);
}

TEST(SessionRide, AFinishReportedDuringACrashCompletesNothing) {
    ContentCopy c;
    // The fall zone stands on the finish line: the rider is thrown off as the bike crosses it.
    generatedLevels(c, 3, {.lives = 0, .finishAt = 9, .fallAt = 9});
    c.preset(keys::kLevel, 2);
    c.preset(keys::kLevelUnlock, 2);
    c.writePresets();
    Play p(c.content(), c.data(), "GamePlay", "never");
    ASSERT_TRUE(p.ok());
    p.script(kHoldThrottle);
    ASSERT_TRUE(p.until([&] { return p.active(gp::kRevive); }, 10));
    p.seconds(1.5);  // the finish is reported 4 s after the line, 1 s after the crash
    ASSERT_TRUE(GameManager2Probe::isCompleted(*session()));
    EXPECT_FALSE(p.active(gp::kComplete));
    EXPECT_EQ(p.pref(keys::kCoins, 1000), 1000);
    EXPECT_EQ(p.pref(keys::kLevelUnlock), 2);

    // A coin revive lets the ride go on, but nothing it does ends the session any more.
    p.press("ReviveCoinBtn");
    p.seconds(8);  // rides into the fall zone again
    EXPECT_FALSE(p.active(gp::kRevive));
    EXPECT_FALSE(p.active(gp::kGameOver));
    EXPECT_FALSE(p.active(gp::kComplete));
    EXPECT_EQ(p.pref(keys::kCoins, -1), 0);
    EXPECT_EQ(p.scene(), "GamePlay");
}

// ---- finishing levels of a set of thirty ---------------------------------------------------

struct FinishCase {
    const char* what;
    int level, unlock;
    int expectUnlock;
    bool nextShown;
    const char* press;
    const char* expectScene;
    int expectLevel;
};

TEST(SessionRide, FinishingALevelPaysUnlocksAndLeadsOn) {
    const FinishCase cases[] = {
        {"level 10, the end of the first area", 10, 10, 11, true, "NEXT LEVEL", "LevelSelection",
         10},
        {"an older level", 3, 7, 7, true, "NEXT LEVEL", "GamePlay", 4},
        {"the last level", 30, 30, 30, false, "REPLAY", "GamePlay", 30},
    };
    for (const FinishCase& fc : cases) {
        SCOPED_TRACE(fc.what);
        ContentCopy c;
        generatedLevels(c, 30, {.finishAt = 12});
        c.preset(keys::kLevel, fc.level);
        c.preset(keys::kLevelUnlock, fc.unlock);
        c.writePresets();
        Play p(c.content(), c.data(), "GamePlay", "always");
        ASSERT_TRUE(p.ok());
        ASSERT_TRUE(p.active("Levels/" + levelNames(30)[size_t(fc.level - 1)]));
        p.script(kHoldThrottle);
        ASSERT_TRUE(p.until([&] { return p.active(gp::kComplete); }, 20));
        EXPECT_EQ(p.pref(keys::kCoins), 2000);
        EXPECT_EQ(p.pref(keys::kLevelUnlock), fc.expectUnlock);
        EXPECT_EQ(p.active(gp::kNext), fc.nextShown);
        p.seconds(1.2);
        p.press("Close");
        p.press(fc.press);
        if (std::string(fc.expectScene) == "GamePlay") {
            EXPECT_EQ(p.scene(), "LoadingScene");
            ASSERT_TRUE(p.until([&] { return p.scene() == "GamePlay"; }, 3));
            p.frames(1);
            EXPECT_TRUE(p.active("Levels/" + levelNames(30)[size_t(fc.expectLevel - 1)]));
        }
        EXPECT_EQ(p.scene(), fc.expectScene);
        EXPECT_EQ(p.pref(keys::kLevel), fc.expectLevel);
    }
}

// ---- pause ---------------------------------------------------------------------------------

TEST(SessionRide, PauseShowsAnInterstitialAndTheSkipOnlyWithAdverts) {
    for (const char* ads : {"always", "never"}) {
        SCOPED_TRACE(ads);
        const bool adverts = std::string(ads) == "always";
        ContentCopy c;
        Play p(c.content(), c.data(), "GamePlay", ads);
        ASSERT_TRUE(p.ok());
        p.script(kHoldThrottle);
        p.seconds(6);
        p.press("btnPause");
        EXPECT_EQ(eng::Time::timeScale(), 0.f);
        EXPECT_TRUE(p.active(gp::kPause));
        EXPECT_FALSE(p.active(gp::kHud));
        EXPECT_EQ(eng::Ads::isShowing(), adverts);
        EXPECT_EQ(p.active(gp::kPauseSkip), adverts);
        const eng::Vec3 at = session()->CurBike->transform().position();
        p.seconds(2);
        EXPECT_EQ(session()->CurBike->transform().position().x, at.x);  // frozen
        if (adverts) p.press("Close");
        p.press("RESUME");
        EXPECT_EQ(eng::Time::timeScale(), 1.f);
        EXPECT_TRUE(p.active(gp::kHud));
        p.seconds(0.5);
        EXPECT_GT(session()->CurBike->transform().position().x, at.x);
    }
}

TEST(SessionRide, MainMenuFromThePausePanelLeavesAfterHalfASecond) {
    ContentCopy c;
    c.standIn("MainMenu");
    Play p(c.content(), c.data(), "GamePlay", "always");
    ASSERT_TRUE(p.ok());
    p.seconds(2);
    p.press("btnPause");
    p.press("Close");
    p.seconds(1);
    p.press("MAIN MENU");
    const double pressedAt = p.time();
    EXPECT_TRUE(p.active("Canvas/pnPleaseWait"));
    ASSERT_TRUE(p.until([&] { return p.scene() == "MainMenu"; }, 2));
    EXPECT_NEAR(p.time() - pressedAt, 0.5, 2.5 / 60);
}

// ---- touch ---------------------------------------------------------------------------------

// The on-screen controls and the pause button under real touches, routed by the interface as a
// phone's would be, in both orientations: one thumb holds the throttle while the other leans.
TEST(SessionRide, TouchesOnTheCornerControlsRideTheBikeAndThePauseButtonPauses) {
    const struct { int w, h; } screens[] = {{1280, 720}, {720, 1280}};
    for (auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        ContentCopy c;
        Play p(c.content(), c.data(), "GamePlay", "never", s.w, s.h);
        ASSERT_TRUE(p.ok());
        ASSERT_TRUE(p.until(
            [&] { return p.find(gp::kControls)->transform().localPosition().y == 0.f; }, 7));
        // The four controls sit in the lower corners, two on each side, and are large.
        for (const char* name : {"LeanBack", "LeanForward", "Brake", "Accelerate"}) {
            auto r = p.find(std::string(gp::kControls) + "/" + name)
                         ->getComponent<eng::RectTransform>()
                         ->screenRect();
            const bool left = std::string(name).rfind("Lean", 0) == 0;
            EXPECT_LT(r.y, s.h * 0.25f) << name;
            EXPECT_EQ(r.x + r.width / 2 < s.w / 2.f, left) << name;
            EXPECT_GE(r.width, 140.f) << name;
        }
        auto* input = eng::Object::findObjectOfType<InputController>();
        ASSERT_NE(input, nullptr);
        const float x0 = session()->CurBike->transform().position().x;
        p.touch(1, std::string(gp::kControls) + "/Accelerate", true);
        p.touch(2, std::string(gp::kControls) + "/LeanBack", true);
        p.seconds(1.5);
        EXPECT_EQ(input->VerticalAxis, 1.f);
        EXPECT_EQ(input->horizontalAxis, -1.f);
        EXPECT_GT(session()->CurBike->transform().position().x, x0 + 2.f);
        p.touch(2, std::string(gp::kControls) + "/LeanBack", false);
        p.frames(2);
        EXPECT_EQ(input->horizontalAxis, 0.f);
        EXPECT_EQ(input->VerticalAxis, 1.f);  // the other thumb still holds the throttle
        p.touch(1, std::string(gp::kControls) + "/Accelerate", false);
        p.frames(2);
        EXPECT_EQ(input->VerticalAxis, 0.f);

        p.touch(3, "Canvas/pnGamePlay/btnPause", true);
        p.touch(3, "Canvas/pnGamePlay/btnPause", false);
        EXPECT_TRUE(p.active(gp::kPause));
        EXPECT_EQ(eng::Time::timeScale(), 0.f);
    }
}

// ---- scene flow ----------------------------------------------------------------------------

// The whole way from the splash screen to a finished first level, pressing what a player presses.
TEST(SessionRide, FromTheSplashThroughTheMenusToAFinishedFirstLevel) {
    ContentCopy c;
    Play p(c.content(), c.data(), "");
    ASSERT_TRUE(p.ok());
    const struct {
        const char* scene;
        std::vector<const char*> presses;
    } steps[] = {
        {"MainMenu", {"PlayBtn"}},
        {"LevelSelection", {"ValleyBtn", "Level1"}},
        {"VehicleSelection", {"PlayBtn"}},
    };
    for (auto& step : steps) {
        ASSERT_TRUE(p.until([&] { return p.scene() == step.scene; }, 3))
            << step.scene << " never opened";
        p.seconds(0.5);
        EXPECT_TRUE(eng::Ads::isBannerShown()) << step.scene;  // shown by the main menu
        for (const char* control : step.presses) {
            p.press(control);
            p.seconds(0.3);
        }
    }
    ASSERT_TRUE(p.until([&] { return p.scene() == "LoadingScene"; }, 2));
    // The store's Play shows an interstitial, which holds the game until it is closed.
    ASSERT_EQ(eng::Ads::showing(), eng::AdFormat::Interstitial);
    p.press("Close");
    ASSERT_TRUE(p.until([&] { return p.scene() == "GamePlay"; }, 3));
    p.frames(1);
    EXPECT_FALSE(eng::Ads::isBannerShown()) << "the ride has the whole screen";
    p.script("0.0 key down Up\n");  // due at once: the ride starts now
    ASSERT_TRUE(p.until([&] { return p.active(gp::kComplete); }, 60));
    EXPECT_EQ(p.pref(keys::kLevel), 1);
    EXPECT_EQ(p.pref(keys::kLevelUnlock), 2);
    EXPECT_EQ(p.pref(keys::kCoins), 2000);
}

TEST(SessionRide, SplashLeadsToTheNextSceneInTheBuildList) {
    ContentCopy c;
    c.standIn("MainMenu");
    Play p(c.content(), c.data(), "");
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.scene(), "Splash");
    ASSERT_TRUE(p.until([&] { return p.scene() != "Splash"; }, 2));
    EXPECT_EQ(p.scene(), "MainMenu");
}

TEST(SessionRide, ReplayGoesThroughTheLoadingSceneAndGamePlayOpensTwoSecondsLater) {
    ContentCopy c;
    Play p(c.content(), c.data(), "GamePlay", "never");
    ASSERT_TRUE(p.ok());
    p.seconds(2);
    p.press("btnPause");
    p.press("RESTART");
    ASSERT_EQ(p.scene(), "LoadingScene");
    const double loadingAt = p.time();
    ASSERT_TRUE(p.until([&] { return p.scene() == "GamePlay"; }, 3));
    EXPECT_NEAR(p.time() - loadingAt, 2.0, 3.0 / 60);
    EXPECT_EQ(eng::Time::timeScale(), 1.f);  // the pause is over
    EXPECT_EQ(p.pref(keys::kLevel, 1), 1);
}

}  // namespace
}  // namespace game::e2e
