// The pause panel's way back to the last checkpoint, the level-complete panel after the last
// level, and a key held through a replay: "GamePlay" as shipped on short generated levels
// (flat ground, the start point at x = 0), ridden by scripted input through the headless runner.
#include <gtest/gtest.h>

#include "engine/ads/ads.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "persistence/store_keys.h"
#include "riding/input_controller.h"
#include "session/game_manager2.h"
#include "session_fixture.h"

namespace game::e2e {
namespace {

const char* kBackToCheckpoint = "btnBackToCheckpoint";

GameManager2* session() {
    return GameManager2::Instance.get();
}

float bikeX() {
    return session()->CurBike->transform().position().x;
}

void generatedLevels(ContentCopy& c, int count, const LevelSpec& spec) {
    std::vector<std::string> names;
    for (int n = 1; n <= count; ++n) {
        names.push_back((n < 10 ? "Gen0" : "Gen") + std::to_string(n));
        c.writeLevel(names.back(), flatLevel(names.back(), spec));
    }
    c.useLevels(names);
    for (const char* s : {"MainMenu", "LevelSelection", "VehicleSelection"}) c.standIn(s);
}

// Rides off the start, pauses and goes back to the checkpoint (here the start point).
void rideThenGoBack(Play& p) {
    p.key("Up", true);
    p.seconds(2);
    ASSERT_GT(bikeX(), 3.f);
    p.key("Up", false);
    session()->btn_pause();
    ASSERT_TRUE(p.active(gp::kPause));
    p.press(kBackToCheckpoint);
}

TEST(PausePanel, BackToCheckpointCostsALifeAndThenFollowsTheCrashRules) {
    const struct {
        const char* ads;
        int coins;
        const char* after;  // with no lives left
    } cases[] = {
        {"never", 1000, gp::kRevive},  // the coins pay for a revive
        {"never", 0, gp::kGameOver},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.after);
        ContentCopy c;
        generatedLevels(c, 3, {.lives = 1});
        c.preset(keys::kCoins, k.coins);
        c.writePresets();
        Play p(c.content(), c.data(), "GamePlay", k.ads);
        ASSERT_TRUE(p.ok());
        p.seconds(1.1);
        ASSERT_EQ(p.text(gp::kRemainLives), "1");

        rideThenGoBack(p);
        EXPECT_EQ(p.text(gp::kRemainLives), "0");
        EXPECT_FALSE(p.active(gp::kPause));
        EXPECT_TRUE(p.active(gp::kHud));
        EXPECT_EQ(eng::Time::timeScale(), 1.f);
        EXPECT_NEAR(bikeX(), 0.f, 0.5f) << "back at the start point";
        EXPECT_FALSE(GameManager2Probe::isOver(*session()));
        p.seconds(1);  // and the ride goes on
        EXPECT_NEAR(bikeX(), 0.f, 0.5f) << "respawned braked, at rest";

        // No life left: as after the third crash.
        rideThenGoBack(p);
        EXPECT_TRUE(p.active(k.after));
        EXPECT_TRUE(GameManager2Probe::isOver(*session()));
        const float heldAt = bikeX();
        p.key("Up", true);
        p.seconds(2);
        EXPECT_NEAR(bikeX(), heldAt, 0.5f) << "the bike waits for the session's decision";
    }
}

// During a crash the crash is reported at once, and only once.
TEST(PausePanel, BackToCheckpointDuringACrashCostsNoSecondLife) {
    ContentCopy c;
    generatedLevels(c, 3, {.lives = 2, .fallAt = 6});
    c.writePresets();
    Play p(c.content(), c.data(), "GamePlay", "never");
    ASSERT_TRUE(p.ok());
    p.seconds(1.1);
    p.key("Up", true);
    ASSERT_TRUE(p.until([] { return eng::Log::contains("FallZone"); }, 5));
    p.key("Up", false);
    session()->btn_pause();
    p.press(kBackToCheckpoint);
    EXPECT_EQ(p.text(gp::kRemainLives), "1");
    p.seconds(4);  // past the crash's own 3 s wait
    EXPECT_EQ(p.text(gp::kRemainLives), "1");
}

TEST(PausePanel, BackToCheckpointAfterTheFinishDoesNothing) {
    ContentCopy f;
    generatedLevels(f, 3, {.lives = 2, .finishAt = 6});
    f.writePresets();
    Play q(f.content(), f.data(), "GamePlay", "never");
    ASSERT_TRUE(q.ok());
    q.seconds(1.1);
    q.key("Up", true);
    ASSERT_TRUE(q.until([] { return eng::Log::contains("LevelComplete"); }, 5));
    q.key("Up", false);
    session()->btn_pause();
    q.press(kBackToCheckpoint);
    EXPECT_EQ(q.text(gp::kRemainLives), "2");
    EXPECT_TRUE(q.until([&] { return q.active(gp::kComplete); }, 5));
}

TEST(LastLevel, ThePanelSaysItIsTheLastAndGoingOnLeadsToTheMainMenu) {
    ContentCopy c;
    generatedLevels(c, 30, {.finishAt = 8});
    for (int level : {29, 30}) {
        SCOPED_TRACE(level);
        c.preset(keys::kLevel, level);
        c.preset(keys::kLevelUnlock, level);
        c.writePresets();
        Play p(c.content(), c.data(), "GamePlay", "never");
        ASSERT_TRUE(p.ok());
        p.script("0.0 key down Up\n");
        ASSERT_TRUE(p.until([&] { return p.active(gp::kComplete); }, 20));
        const bool last = level == 30;
        EXPECT_EQ(p.active("Canvas/pnLevelComplete/Card/LastLevelNotice"), last);
        EXPECT_EQ(p.active(gp::kNext), !last);
        EXPECT_TRUE(p.active("Canvas/pnLevelComplete/Card/btnMenuLC"));
        EXPECT_EQ(p.pref(keys::kLevelUnlock), 30);  // 29 opens 30, and 30 opens nothing more
    }
    // A skip of the last level (a watched video) does not load it again.
    c.preset(keys::kLevel, 30);
    c.writePresets();
    Play p(c.content(), c.data(), "GamePlay", "always");
    ASSERT_TRUE(p.ok());
    eng::Ads::setDuration(eng::AdFormat::RewardedVideo, 1.f);
    p.seconds(1.1);
    session()->Btn_skip();
    ASSERT_TRUE(p.until([] { return !eng::Ads::isShowing(); }, 2));
    ASSERT_TRUE(p.until([&] { return p.scene() != "GamePlay"; }, 2));
    EXPECT_EQ(p.scene(), "MainMenu");
    EXPECT_EQ(p.pref(keys::kLevel), 30);
}

// Up held through Restart (the loading scene and a new "GamePlay") keeps the throttle open.
TEST(HeldKeys, AKeyHeldThroughAReplayKeepsActing) {
    ContentCopy c;
    generatedLevels(c, 3, {});
    c.writePresets();
    Play p(c.content(), c.data(), "GamePlay", "never");
    ASSERT_TRUE(p.ok());
    p.seconds(1.1);
    p.key("Up", true);
    p.seconds(1);
    session()->btn_pause();
    p.press("btnRestart");
    ASSERT_TRUE(p.until([&] { return p.scene() == "LoadingScene"; }, 2));
    ASSERT_TRUE(p.until([&] { return p.scene() == "GamePlay" && session(); }, 4));
    p.seconds(0.2);
    ASSERT_TRUE(InputController::Static);
    EXPECT_EQ(InputController::Static->VerticalAxis, 1.f);
    const float x0 = bikeX();
    p.seconds(2);
    EXPECT_GT(bikeX(), x0 + 2.f) << "the bike rides on the key held from before";
    p.key("Up", false);
    p.frames(2);
    EXPECT_EQ(InputController::Static->VerticalAxis, 0.f);
}

}  // namespace
}  // namespace game::e2e
