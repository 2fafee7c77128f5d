// The framework demonstration scene played by pressing its buttons by name: panels switched
// through menu transitions, a dropped ball whose trigger actions pay template coins with a
// sound and a streak, the coins shown again by a tween call, and the free-coins video.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "menus_fixture.h"
#include "persistence/coins_ui_punch.h"
#include "persistence/preferences.h"

namespace tbtest {
namespace {

using eng::PlayerPrefs;

constexpr const char* kBalance = "Canvas/TopBar/Balance/Amount";
constexpr const char* kStreak = "Canvas/TopBar/Streak";
constexpr float kPanelX = -330;  // where the panels rest on screen

float panelX(const char* path) {
    eng::Object* o = findAny(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->getComponent<eng::RectTransform>()->anchoredPosition().x : 0.f;
}

float coinScale(int i) {
    return findAny("Playfield/Coin" + std::to_string(i) + "/Visual")->transform().localScale().x;
}

TEST(FrameworkDemo, ButtonsActionsTweensAndCoinsWorkFromTheSceneFileAlone) {
    TempDir data;
    MenuRun run(data.str(), "FrameworkDemo");
    ASSERT_TRUE(run.ok()) << run.error();
    run.seconds(1);
    EXPECT_EQ(textOf(kBalance), "0") << "a fresh template balance";
    EXPECT_NEAR(panelX("Canvas/HomeMenu"), kPanelX, 0.5f) << "slid in at the start";
    EXPECT_FALSE(findAny("Canvas/ShopMenu")->activeSelf());

    // The ball falls through three coin triggers: a sound, ten coins and a streak each.
    eng::Log::clear();
    std::vector<std::string> streak;
    run.press("DropBtn");
    for (int i = 0; i < 150; ++i) {
        run.frames(1);
        std::string s = textOf(kStreak);
        if (s != " " && (streak.empty() || streak.back() != s)) streak.push_back(s);
    }
    EXPECT_EQ(textOf(kBalance), "30");
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency"), 30);
    EXPECT_EQ(game::Preferences::Instance().Coins(), 1000) << "the bike game's coins are apart";
    EXPECT_EQ(streak, (std::vector<std::string>{"+1", "+2", "+3"}));
    EXPECT_GE(game::CoinsUiPunch::TopStreak, 3);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(coinScale(i), 0.f) << "coin " << i << " taken";
    EXPECT_TRUE(textOf(kStreak) == " ") << "the streak clears after half a second";

    // A tween call brings the coins back; a second drop pays again.
    run.press("SpinBtn");
    run.seconds(1);
    for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(coinScale(i), 1.f);
    run.press("DropBtn");
    run.seconds(2.5);
    EXPECT_EQ(textOf(kBalance), "60");

    // The shop: the home panel goes out and the shop comes in; Back reverses both.
    run.press("ShopBtn");
    run.seconds(1);
    EXPECT_TRUE(findAny("Canvas/ShopMenu")->activeSelf());
    EXPECT_NEAR(panelX("Canvas/ShopMenu"), kPanelX, 0.5f);
    EXPECT_GT(panelX("Canvas/HomeMenu"), 1280) << "off screen to the right";
    run.press("BackBtn");
    run.seconds(1);
    EXPECT_NEAR(panelX("Canvas/HomeMenu"), kPanelX, 0.5f);
    EXPECT_GT(panelX("Canvas/ShopMenu"), 1280);
    run.press("ShopBtn");  // open a second time: by its name alone
    run.seconds(1);
    EXPECT_NEAR(panelX("Canvas/ShopMenu"), kPanelX, 0.5f);

    // Free coins: a video closed early pays nothing, one watched to the end pays 100.
    EXPECT_TRUE(isActive("Canvas/ShopMenu/FreeCoins/Watch"));
    EXPECT_FALSE(isActive("Canvas/ShopMenu/FreeCoins/NoVideo"));
    run.press("Watch");
    run.seconds(1);
    run.press("Close");
    run.seconds(1);
    EXPECT_EQ(textOf(kBalance), "60");
    run.press("Watch");
    run.seconds(16);
    EXPECT_EQ(textOf(kBalance), "160");
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency"), 160);
    EXPECT_EQ(run.scene(), "FrameworkDemo");
}

}  // namespace
}  // namespace tbtest
