// Challenge mode as a player walks it, from a fresh store: the bike game's main menu, the
// Challenge menus, the first Airport level ridden to the score card, back to the menus where the
// next level is open, then a faster finish that is a new best and the ghost of it on the try
// after.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "app/level_ride.h"
#include "app/script.h"
#include "app/template_level_gen.h"
#include "engine/ads/ads.h"
#include "engine/core/log.h"
#include "framework/menus.h"
#include "framework/oru_button.h"
#include "persistence/store_keys.h"
#include "session/game_controller.h"
#include "session/ghost_run.h"
#include "session/in_game_ui.h"
#include "session_fixture.h"
#include "tests/engine/store/temp_dir.h"

namespace game::e2e {
namespace {

const std::string kContent = TB_SOURCE_DIR "/content";
const char* const kLevel = "AirportLevel_1";
const std::string kCard = "UI/Complete/Card";
const std::string kAirport = "Canvas/AirportMenu/Grid/";
constexpr double kSlide = 0.6;  // a menu panel's slide, with room to spare

// The level's recorded ride, its times moved to start `delay` seconds after now.
std::string recordedRide(Play& p, double delay) {
    std::string err;
    auto events = loadScript(levels::challengeRideFile(kContent, kLevel), &err);
    EXPECT_TRUE(events) << err;
    if (!events) return "";
    const double start = p.runtime().engine().time().realtimeSinceStartup + delay;
    for (auto& e : *events) e.time += start;
    return levels::scriptText(*events, "");
}

void press(Play& p, const std::string& control, double wait = kSlide) {
    p.press(control);
    p.seconds(wait);
}

// From the template menu's main panel to the Airport level menu.
void toAirportMenu(Play& p) {
    press(p, "Play");
    press(p, "Select");
    press(p, "Airport");
    ASSERT_TRUE(p.active("Canvas/AirportMenu"));
    ASSERT_EQ(Menus::currentMenu, MenuStates::Airport);
}

// Starts level 1 from its button, through the loading screen.
void startLevelOne(Play& p) {
    p.press(kLevel);
    p.frames(1);
    EXPECT_TRUE(p.active("Canvas/Loading")) << "no loading screen";
    ASSERT_TRUE(p.until([&] { return p.scene() == kLevel; }, 10)) << "the level did not load";
    p.frames(1);
    EXPECT_FALSE(eng::Ads::isBannerShown()) << "the menus' banner covers the race clock";
}

struct Finish {
    float time = 0;
    int score = 0, earned = 0, stars = 0;
};

// Rides level 1 to the score card and checks every line of it against the race time.
Finish rideToScoreCard(Play& p, double delay, int totalBefore, int bestBefore, int coins) {
    Finish f;
    p.script(recordedRide(p, delay));
    EXPECT_TRUE(p.until([&] { return p.active("UI/Complete"); }, 90)) << "no score card";
    p.frames(5);  // one line a frame, then the buttons
    f.time = INGameUI::currentRaceTime;
    EXPECT_GT(f.time, 4);
    f.score = int(std::nearbyint(1000 / f.time));
    f.earned = int(std::nearbyint(f.score / f.time));
    f.stars = GameController::Static->StarsFor(f.time);
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", f.time);
    EXPECT_EQ(p.text(kCard + "/TimeRow/Time"), time);
    EXPECT_EQ(p.text(kCard + "/RetriesRow/Retries"), "0");
    EXPECT_EQ(p.text(kCard + "/ScoreRow/Score"), std::to_string(f.score));
    EXPECT_EQ(p.text(kCard + "/BestRow/Best"), std::to_string(std::max(f.score, bestBefore)));
    EXPECT_EQ(p.text(kCard + "/CurrencyRow/Currency"), std::to_string(f.earned));
    EXPECT_GE(f.stars, 1);
    for (int s = 1; s <= 3; ++s)
        EXPECT_EQ(p.active(kCard + "/Star" + std::to_string(s)), s <= f.stars) << "star " << s;
    EXPECT_TRUE(p.active(kCard + "/Buttons"));
    EXPECT_EQ(p.pref(keys::kTotalCurrency, -1), totalBefore + f.earned);
    EXPECT_EQ(p.pref(keys::kCoins, -1), coins) << "the bike game's balance was touched";
    return f;
}

TEST(ChallengeWalk, FromTheBikeMenuThroughALevelAndBackThenANewBestRacedAsAGhost) {
    tbtest::TempDir data;
    Play p(kContent, data.str(), "MainMenu");
    ASSERT_TRUE(p.ok());
    p.seconds(0.3);
    EXPECT_TRUE(eng::Ads::isBannerShown());
    const int coins = p.pref(keys::kCoins, -1);  // the bike game's starting balance
    p.press("ChallengeBtn");
    ASSERT_TRUE(p.until([&] { return p.scene() == "TemplateMenu"; }, 3));
    p.seconds(kSlide);
    EXPECT_EQ(p.text("Canvas/TopBar/Currency/Amount"), "0");
    toAirportMenu(p);
    EXPECT_TRUE(p.active(kAirport + "AirportLevel_2/Lock"));
    startLevelOne(p);

    // The first ride waits two seconds before its input, so that a second ride can beat it.
    const Finish slow = rideToScoreCard(p, 2.0, 0, 0, coins);
    EXPECT_TRUE(p.active(kCard + "/New")) << "a first finish is a new best";
    EXPECT_EQ(p.pref("Level_1"), slow.stars);
    EXPECT_EQ(p.pref(std::string(kLevel) + "BestScore"), slow.score);

    // The card's menu button leads back to the Challenge menus, whose main panel shows the new
    // balance; level 1 shows its stars and level 2 is open.
    p.press("MainMenu");
    ASSERT_TRUE(p.until([&] { return p.scene() == "TemplateMenu"; }, 3));
    p.seconds(kSlide);
    EXPECT_EQ(Menus::currentMenu, MenuStates::mainMenu);
    EXPECT_EQ(p.text("Canvas/TopBar/Currency/Amount"), std::to_string(slow.earned));
    toAirportMenu(p);
    const std::string one = kAirport + "AirportLevel_1/AirportLevel_1";
    for (int s = 1; s <= 3; ++s)
        EXPECT_EQ(p.active(one + "/Stars/Star" + std::to_string(s)), s <= slow.stars)
            << "star " << s;
    EXPECT_FALSE(p.active(kAirport + "AirportLevel_2/Lock"));
    EXPECT_TRUE(
        p.find(kAirport + "AirportLevel_2/AirportLevel_2")->getComponent<OruButton>()->enabled());
    EXPECT_TRUE(p.active(kAirport + "AirportLevel_3/Lock"));

    // The recorded ride without the wait: faster, a new best, and its ghost on the next try.
    startLevelOne(p);
    p.frames(2);
    auto* run = eng::Object::findObjectOfType<GhostRun>();
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(run->storedRecord().has_value()) << "the first finish was not kept as the ghost";
    EXPECT_FLOAT_EQ(run->storedRecord()->raceTime, slow.time);
    const Finish fast = rideToScoreCard(p, 0, slow.earned, slow.score, coins);
    EXPECT_LT(fast.time, slow.time);
    EXPECT_GT(fast.score, slow.score);
    EXPECT_TRUE(p.active(kCard + "/New"));
    EXPECT_EQ(p.pref(std::string(kLevel) + "BestScore"), fast.score);
    EXPECT_EQ(p.pref("Level_1"), std::max(slow.stars, fast.stars));

    p.press("PlayAgain");
    ASSERT_TRUE(p.until([&] { return !p.active("UI/Complete"); }, 5));
    ASSERT_EQ(p.scene(), kLevel);
    p.frames(2);
    run = eng::Object::findObjectOfType<GhostRun>();
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(run->storedRecord().has_value());
    EXPECT_FLOAT_EQ(run->storedRecord()->raceTime, fast.time) << "the ghost is not the new best";
    p.script(recordedRide(p, 0));
    ASSERT_TRUE(p.until([&] { return run->ghost() != nullptr; }, 5)) << "no ghost rides";
    const float ghostStart = run->ghost()->transform().position().x;
    p.seconds(4);
    ASSERT_NE(run->ghost(), nullptr);
    EXPECT_GT(run->ghost()->transform().position().x, ghostStart + 5) << "the ghost stands still";
    EXPECT_FALSE(eng::Log::contains("is dropped")) << "the ghost strayed from its own run";

    // The pause card's menu button also leads back to the Challenge menus.
    p.press("Pause");
    p.frames(1);
    p.press("Mainmenu");
    ASSERT_TRUE(p.until([&] { return p.scene() == "TemplateMenu"; }, 3));
}

}  // namespace
}  // namespace game::e2e
