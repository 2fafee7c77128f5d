// The bike store end to end: the first visit, browsing to both ends, buying at exactly the
// balance, "Purchased" after coming back, too few coins (a dimmed buy button, a notice that leaves
// the bars in view), the stored bike, and riding on.
#include <cmath>

#include "engine/ads/ads.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "menus/bike_selection.h"
#include "menus_fixture.h"

namespace tbtest {
namespace {

using eng::PlayerPrefs;

// The tests open the store scene through a MenuRun on a temporary data directory, press buttons by
// their bare names, then read the outcome from the scene and from PlayerPrefs. These constants are
// full hierarchy paths for isActive, textOf and findAny, so renaming or moving an object in the
// scene means changing them here, while run.press takes only the last part, such as "NextBtn".
constexpr const char* kPrice = "Canvas/InfoCard/PriceTag/PriceText";
constexpr const char* kCoins = "Canvas/TopBar/Coins/CoinsText";
constexpr const char* kBuy = "Canvas/InfoCard/BuyBtn";
constexpr const char* kPlay = "Canvas/InfoCard/PlayBtn";
constexpr const char* kNext = "Canvas/NextBtn";
constexpr const char* kPrev = "Canvas/PrevBtn";

// Looked up afresh on each call, so a test that has passed through other scenes or started a
// second run gets the component of the scene now loaded. Call it only while the store scene is
// loaded, as nothing here checks for a missing component.
game::BikeSelection* store() {
    return findAny("Canvas")->getComponent<game::BikeSelection>();
}

// The path must name an object with an Image that has a fill amount, since both are dereferenced
// unchecked.
float fillOf(const char* path) {
    return *findAny(path)->getComponent<eng::Image>()->fillAmount();
}

// Which of the four bikes is on the stand.
int bikeOnShow() {
    // Stays -1 when no bike is active, which fails any comparison with a real index.
    int shown = -1;
    // Goes through all four instead of stopping at the first active one, so a bike left on after a
    // switch is reported too.
    for (int i = 0; i < 4; ++i)
        if (isActive("Bikes/Bike" + std::to_string(i))) {
            EXPECT_EQ(shown, -1) << "two bikes on show";
            shown = i;
        }
    return shown;
}

TEST(MenusBikeStore, FirstVisitShowsTheFreeBikeAndPrices) {
    TempDir data;
    MenuRun run(data.str(), "VehicleSelection");
    ASSERT_TRUE(run.ok()) << run.error();
    run.frames(1);
    EXPECT_EQ(bikeOnShow(), 0);
    EXPECT_EQ(textOf(kPrice), "Free");
    EXPECT_TRUE(isActive(kPlay));
    EXPECT_FALSE(isActive(kBuy));
    EXPECT_FALSE(isActive(kPrev));
    EXPECT_TRUE(isActive(kNext));
    EXPECT_EQ(textOf(kCoins), "1000 $");
    EXPECT_EQ(PlayerPrefs::GetInt("Bike0unlock"), 1);
    for (int i = 1; i < 4; ++i) {
        std::string key = "Bike" + std::to_string(i) + "unlock";
        // HasKey and the default of -1 tell a stored 0 from a key that was never written: the
        // first visit must store the locked state itself.
        EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
        EXPECT_EQ(PlayerPrefs::GetInt(key, -1), 0) << key;
    }
    run.seconds(0.4);  // the bars fill over 0.3 s
    const auto& specs = store()->specs;
    EXPECT_NEAR(fillOf("Canvas/InfoCard/SpeedBarRow/SpeedBarBack/SpeedBar"), specs[0].speed, 1e-5);
    EXPECT_NEAR(fillOf("Canvas/InfoCard/HandlingBarRow/HandlingBarBack/HandlingBar"),
                specs[0].handling, 1e-5);

    const auto& prices = store()->Price;
    for (int i = 1; i < 4; ++i) {
        run.press("NextBtn");
        EXPECT_EQ(bikeOnShow(), i);
        EXPECT_EQ(textOf(kPrice), std::to_string(prices[size_t(i)]) + " $");
        EXPECT_TRUE(isActive(kBuy));
        EXPECT_FALSE(isActive(kPlay));
    }
}

TEST(MenusBikeStore, ArrowsStopAtBothEnds) {
    TempDir data;
    MenuRun run(data.str(), "VehicleSelection");
    ASSERT_TRUE(run.ok()) << run.error();
    run.frames(1);
    for (int i = 1; i < 4; ++i) {
        run.press("NextBtn");
        EXPECT_TRUE(isActive(kPrev)) << i;
        // The arrow goes away on arrival at the last bike: Next still shows at bikes 1 and 2 and
        // is hidden at 3.
        EXPECT_EQ(isActive(kNext), i < 3) << i;
    }
    EXPECT_EQ(store()->shownBike(), 3);
    for (int i = 2; i >= 0; --i) {
        run.press("PrevBtn");
        EXPECT_EQ(store()->shownBike(), i);
        EXPECT_TRUE(isActive(kNext)) << i;
        EXPECT_EQ(isActive(kPrev), i > 0) << i;
    }
}

TEST(MenusBikeStore, BuyingAtExactlyThePriceThenPurchasedAfterReturning) {
    TempDir data;
    {
        // The block ends the first run before the second opens the same directory, so what the
        // second one shows has to come from the saved data. The directory is declared outside and
        // outlives both.
        MenuRun run(data.str(), "VehicleSelection");
        ASSERT_TRUE(run.ok()) << run.error();
        run.frames(1);
        run.press("NextBtn");
        const int price = store()->Price[1];
        // Set after the store has opened with its own balance, so the purchase has to go by the
        // coins stored at the moment of the press. Paying the exact price leaves 0.
        PlayerPrefs::SetInt("coins", price);
        run.press("BuyBtn");
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 0);
        EXPECT_EQ(PlayerPrefs::GetInt("Bike1unlock"), 1);
        EXPECT_EQ(textOf(kPrice), "Purchased");
        EXPECT_EQ(textOf(kCoins), "0 $");
        EXPECT_TRUE(isActive(kPlay));
        EXPECT_FALSE(isActive(kBuy));
        EXPECT_TRUE(findAny("Canvas/Confetti")->getComponent<game::ParticleBurst>()->isPlaying());
        // Leave for level selection and come back through a level button.
        run.press("BackBtn");
        EXPECT_EQ(run.scene(), "LevelSelection");
        run.frames(1);
        run.press("ValleyBtn");
        run.press("Level1");
        run.frames(1);
        EXPECT_EQ(run.scene(), "VehicleSelection");
        run.frames(1);
        // One press reaches bike 1 only because the store opens on bike 0 again: buying a bike
        // without pressing Play does not make it the one shown first.
        run.press("NextBtn");
        EXPECT_EQ(textOf(kPrice), "Purchased");
        EXPECT_TRUE(isActive(kPlay));
    }
    // And after a restart.
    MenuRun again(data.str(), "VehicleSelection");
    ASSERT_TRUE(again.ok()) << again.error();
    again.frames(1);
    again.press("NextBtn");
    EXPECT_EQ(textOf(kPrice), "Purchased");
    // Bike 2 still has its price, so the purchase unlocked one bike and not the whole list.
    again.press("NextBtn");
    EXPECT_EQ(textOf(kPrice), std::to_string(store()->Price[2]) + " $");
}

TEST(MenusBikeStore, TooFewCoinsShowsTheNoticeForTwoSecondsAndStoresNothing) {
    TempDir data;
    MenuRun run(data.str(), "VehicleSelection");
    ASSERT_TRUE(run.ok()) << run.error();
    run.frames(1);
    run.press("NextBtn");
    const int price = store()->Price[1];
    // One coin short is the largest balance that must still be refused.
    PlayerPrefs::SetInt("coins", price - 1);
    run.press("BuyBtn");
    EXPECT_TRUE(isActive("Canvas/CoinPrompt"));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), price - 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Bike1unlock"), 0);
    EXPECT_TRUE(isActive(kBuy));
    // Together the two waits bracket the two seconds: the notice is still up after 1.8 s and gone
    // after 2.1 s.
    run.seconds(1.8);
    EXPECT_TRUE(isActive("Canvas/CoinPrompt"));
    run.seconds(0.3);
    EXPECT_FALSE(isActive("Canvas/CoinPrompt"));
}

// A button without a CanvasGroup counts as fully opaque.
float buyAlpha() {
    auto* group = findAny(kBuy)->getComponent<eng::CanvasGroup>();
    return group ? group->alpha : 1.f;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: with a from 0
// to 10 and b starting at 10, b.x < a.x + a.width is false.
bool overlaps(const eng::ScreenRect& a, const eng::ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

TEST(MenusBikeStore, BuyIsDimmedWhileTheBalanceIsShortAndTheNoticeLeavesTheBarsInView) {
    // Landscape and portrait, each with a fresh directory so that the coins set in one pass do not
    // reach the next.
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        TempDir data;
        MenuRun run(data.str(), "VehicleSelection", w, h);
        ASSERT_TRUE(run.ok()) << run.error();
        run.frames(1);
        const int price1 = store()->Price[1], price2 = store()->Price[2];
        // The balance below is the price of bike 1, which is too little for bike 2 only if bike 2
        // costs more.
        ASSERT_LT(price1, price2);
        PlayerPrefs::SetInt("coins", price1);
        run.press("NextBtn");
        EXPECT_FLOAT_EQ(buyAlpha(), 1.f) << "bike 1 costs exactly the balance";
        run.press("NextBtn");
        EXPECT_LT(buyAlpha(), 0.6f) << "bike 2 costs more than the balance";
        run.press("BuyBtn");  // dimmed, yet it answers with the notice
        run.frames(1);
        ASSERT_TRUE(isActive("Canvas/CoinPrompt"));
        eng::ScreenRect prompt =
            findAny("Canvas/CoinPrompt")->getComponent<eng::RectTransform>()->screenRect();
        for (const char* bar : {"Canvas/InfoCard/SpeedBarRow", "Canvas/InfoCard/HandlingBarRow"}) {
            eng::ScreenRect r = findAny(bar)->getComponent<eng::RectTransform>()->screenRect();
            EXPECT_FALSE(overlaps(prompt, r)) << bar << " at " << w << "x" << h;
        }
        // With the balance topped up the same bike is no longer dimmed when shown again.
        PlayerPrefs::SetInt("coins", price2);
        // Going to bike 1 and back shows bike 2 anew, now with a balance that exactly meets its
        // price.
        run.press("PrevBtn");
        run.press("NextBtn");
        EXPECT_FLOAT_EQ(buyAlpha(), 1.f);
    }
}

TEST(MenusBikeStore, OpensOnTheStoredBikeAndRidesItThroughTheLoadingScene) {
    TempDir data;
    MenuRun run(data.str(), "VehicleSelection");
    ASSERT_TRUE(run.ok()) << run.error();
    // Written before the first frame, because the store picks its opening bike from these values
    // during that frame.
    PlayerPrefs::SetInt("bike", 2);
    PlayerPrefs::SetInt("Bike2unlock", 1);
    run.frames(1);
    EXPECT_EQ(bikeOnShow(), 2);
    EXPECT_TRUE(isActive(kPrev));
    EXPECT_TRUE(isActive(kNext));
    EXPECT_EQ(textOf(kPrice), "Purchased");
    // The test compares against a count taken just before the press, so interstitials shown
    // earlier do not matter.
    int before = eng::Ads::shownCount(eng::AdFormat::Interstitial);
    run.press("PlayBtn");
    EXPECT_EQ(PlayerPrefs::GetInt("bike"), 2);
    EXPECT_EQ(run.scene(), "LoadingScene");
    EXPECT_EQ(eng::Ads::shownCount(eng::AdFormat::Interstitial), before + 1);
}

TEST(MenusBikeStore, AStoredBikeOutsideTheListFallsBackToTheNearest) {
    struct Case {
        int stored, shown;
    };
    // Valid indexes run from 0 to 3, so 4 is the first one past the end and catches an off-by-one
    // in the limit; 9 and -2 lie further out on either side.
    for (Case c : {Case{9, 3}, Case{-2, 0}, Case{4, 3}}) {
        TempDir data;
        MenuRun run(data.str(), "VehicleSelection");
        ASSERT_TRUE(run.ok()) << run.error();
        PlayerPrefs::SetInt("bike", c.stored);
        run.frames(1);
        EXPECT_EQ(store()->shownBike(), c.shown) << c.stored;
        EXPECT_EQ(bikeOnShow(), c.shown) << c.stored;
        EXPECT_TRUE(logged("BikeSelection: stored bike " + std::to_string(c.stored) +
                           " is not among the 4 bikes; showing bike " + std::to_string(c.shown)))
            << c.stored;
        EXPECT_EQ(isActive(kNext), c.shown < 3);
        EXPECT_EQ(isActive(kPrev), c.shown > 0);
    }
}

}  // namespace
}  // namespace tbtest
