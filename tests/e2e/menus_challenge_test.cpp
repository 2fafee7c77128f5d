// The challenge mode's menus end to end, on the shipped "TemplateMenu" scene: the walk from the
// bike game's main menu to the loading of a challenge level and back, buying bikes and upgrades
// with the challenge currency, stars and locks on the level buttons, the video that opens a
// level, and the back key on every screen.
#include <cmath>
#include <memory>
#include <vector>

#include "engine/ads/ads.h"
#include "engine/core/log.h"
#include "engine/platform/screen.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/keyboard_navigation.h"
#include "engine/ui/rect_transform.h"
#include "framework/menus.h"
#include "framework/oru_button.h"
#include "menus_fixture.h"

namespace tbtest {
namespace {

using eng::PlayerPrefs;
using game::Menus;
using game::MenuStates;

// With 60 frames a second this comes to 36 frames.
constexpr double kSlide = 0.6;  // a panel's slide, with room to spare

// A panel is on screen when it is active and its slide has brought it to its place.
bool onScreen(const std::string& panel) {
    // Panels are named without their "Canvas/" prefix. The search also finds inactive objects, so
    // the activity check has to follow it.
    eng::Object* o = findAny("Canvas/" + panel);
    // A name that matches nothing gives plain false without a test failure, unlike isActive and
    // textOf, which record one.
    if (!o || !o->activeInHierarchy()) return false;
    // The place of a panel is the origin of its anchors, give or take one unit on each axis. An
    // active panel that is still sliding or is parked to the side therefore counts as off screen.
    eng::Vec2 p = o->getComponent<eng::RectTransform>()->anchoredPosition();
    return std::abs(p.x) < 1 && std::abs(p.y) < 1;
}

// Reads how much of a bar is filled, from 0 to 1. A missing object is recorded as a failure and
// gives -1, which matches none of the expected fills. The object must carry an Image.
float fillOf(const std::string& path) {
    eng::Object* o = findAny(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? *o->getComponent<eng::Image>()->fillAmount() : -1.f;
}

// The level button n of an area; after it has drawn itself its face carries its name too.
std::string levelButton(const std::string& area, const std::string& name) {
    return "Canvas/" + area + "/Grid/" + name;
}

// The scene manager was asked for `scene`: it is loaded, or (until the level exists) refused by
// name.
bool loadRequested(MenuRun& run, const std::string& scene) {
    auto& scenes = run.runtime().scenes();
    // Only the latest error is searched, so the check belongs right after the load it is about,
    // before another failed load can replace the message.
    return run.scene() == scene ||
           (scenes.failedLoadCount() > 0 && scenes.lastError().find(scene) != std::string::npos);
}

// Keeps the store folder and the running game apart: open() restarts the game on the same folder,
// as a player would, and forget() swaps the folder for a new one. Tests move through the menus
// with press() and read the results from the scene and from PlayerPrefs.
class Challenge : public ::testing::Test {
  protected:
    // Starts the menu scene with the given stored values, on the same store as before.
    void open(std::initializer_list<std::pair<const char*, int>> stored = {}) {
        // The old run has to end first. The assignment below builds the new run before it destroys
        // the old one, so without this two runtimes would be up at once and the old one would shut
        // down after the new one had started.
        run.reset();
        run = std::make_unique<MenuRun>(data->str(), "TemplateMenu");
        ASSERT_TRUE(run->ok()) << run->error();
        // The store is open but no frame has run yet, so the scene finds these values when it
        // starts. Moving the loop below the wait would make them arrive too late.
        for (auto& [key, value] : stored) PlayerPrefs::SetInt(key, value);
        run->seconds(kSlide);
    }
    // The run's own press already handles the press in one frame; the wait comes on top and by
    // default lets a slide finish. Tests that look at the state straight after a press call
    // run->press instead.
    void press(const std::string& name, double wait = kSlide) {
        run->press(name);
        run->seconds(wait);
    }
    // Expects the main menu to be showing and the current bike to be owned, because Select opens a
    // purchase screen for any other bike. A fresh store meets this with bike 0.
    void toLevelMenu() {
        press("Play");
        press("Select");
        ASSERT_TRUE(onScreen("LevelSelection"));
    }

    // A fresh store for the next open().
    void forget() {
        // The game goes before its folder is replaced, so that no run is left working on a store
        // that has been given up.
        run.reset();
        data = std::make_unique<TempDir>();
    }
    void TearDown() override { run.reset(); }

    // Declared before the run, so that if both are still there the run is destroyed first and its
    // folder after it.
    std::unique_ptr<TempDir> data = std::make_unique<TempDir>();
    std::unique_ptr<MenuRun> run;
};

// Two runs share one store here. The first sits in its own block so that it is shut down before
// open() starts the second.
TEST_F(Challenge, FromTheBikeGameToALevelsLoadAndBack) {
    {
        MenuRun bike(data->str(), "MainMenu");
        ASSERT_TRUE(bike.ok()) << bike.error();
        bike.seconds(0.3);
        bike.press("ChallengeBtn");
        bike.frames(2);
        ASSERT_EQ(bike.scene(), "TemplateMenu");
        bike.seconds(kSlide);
        // This is the panel called MainMenu inside the TemplateMenu scene, not the bike game's
        // scene of the same name.
        EXPECT_TRUE(onScreen("MainMenu"));
        EXPECT_EQ(textOf("Canvas/TopBar/Currency/Amount"), "0");

        bike.press("Play");
        bike.seconds(kSlide);
        EXPECT_TRUE(onScreen("PlayerSelection"));
        EXPECT_FALSE(onScreen("MainMenu"));
        EXPECT_EQ(textOf("Canvas/PlayerSelection/Card/Show/Select/Label"), "select");
        bike.press("Select");
        bike.seconds(kSlide);
        EXPECT_TRUE(onScreen("LevelSelection"));
        EXPECT_FALSE(onScreen("PlayerSelection"));
        bike.press("Airport");
        bike.seconds(kSlide);
        EXPECT_TRUE(onScreen("AirportMenu"));
        EXPECT_EQ(PlayerPrefs::GetInt("Area", -1), 0);

        // Level 1 is open on a fresh store; the others wait for their predecessor.
        EXPECT_FALSE(isActive(levelButton("AirportMenu", "AirportLevel_1/Lock")));
        EXPECT_TRUE(isActive(levelButton("AirportMenu", "AirportLevel_2/Lock")));
        bike.press("AirportLevel_1");
        EXPECT_EQ(PlayerPrefs::GetString("LevelName"), "AirportLevel_1");
        EXPECT_TRUE(isActive("Canvas/Loading"));
        EXPECT_EQ(Menus::currentMenu, MenuStates::loading);
        // With 1000 as the default, this passes when the key is absent or holds exactly 1000, and
        // fails if the walk changed the bike game's coins to anything else.
        EXPECT_EQ(PlayerPrefs::GetInt("coins", 1000), 1000);
        // The loading screen asks for the level a second later.
        bike.seconds(0.8);
        // The press ran 1 frame and the wait 48, so about 0.82 s have passed. The next wait adds
        // 30 frames and reaches about 1.32 s, which puts the request between the two checks.
        EXPECT_FALSE(loadRequested(bike, "AirportLevel_1"));
        bike.seconds(0.5);
        EXPECT_TRUE(loadRequested(bike, "AirportLevel_1"));
    }
    // The menu opens on its main menu again, whatever the last visit ended on; its home button
    // goes back to the bike game.
    open();
    // currentMenu is static and outlives a run in the same process. The first run left it at
    // loading, so this shows that starting the scene sets it anew.
    EXPECT_EQ(Menus::currentMenu, MenuStates::mainMenu);
    EXPECT_TRUE(onScreen("MainMenu"));
    run->press("TrialbikeBtn");
    run->seconds(0.5);
    EXPECT_EQ(run->scene(), "MainMenu");
}

// Tries the price itself and one coin less, the two sides of the affordability limit. The same
// button leads either to the purchase question or to the not-enough screen.
TEST_F(Challenge, BikesAreBoughtWithTheChallengeCurrencyOnlyWhenItCoversThePrice) {
    struct Case {
        int balance;
        bool bought;
    };
    for (Case c : {Case{1500, true}, Case{1499, false}}) {
        SCOPED_TRACE(c.balance);
        // Without a fresh store the second case would find bike 1 already bought by the first.
        forget();
        open({{"TotalCurrency", c.balance}});
        const std::string show = "Canvas/PlayerSelection/Card/Show/";
        press("Play");
        press("Next");
        EXPECT_EQ(PlayerPrefs::GetInt("PlayerIndex", -1), 1);
        EXPECT_EQ(textOf(show + "BikeName"), "SCOUT");
        EXPECT_EQ(textOf(show + "PriceTag/PriceText"), "1500");
        EXPECT_EQ(textOf(show + "Select/Label"), "Buy");
        press("Select");
        EXPECT_FALSE(onScreen("PlayerSelection"));
        // Exactly one of the two screens may show: 1500 covers the price of 1500, 1499 does not.
        EXPECT_EQ(onScreen("PlayerSelectBuy"), c.bought);
        EXPECT_EQ(onScreen("PlayerSelectInfficient"), !c.bought);
        if (c.bought) {
            EXPECT_EQ(textOf("Canvas/PlayerSelectBuy/Slider/Question"),
                      "Do you want to purchace this for 1500?");
            // A second tap on YES at once is not charged again (and, within the tweens' repeat
            // delay, it sends the slides back where they were: the question stays up).
            run->press("PYes");
            run->press("PYes");
            run->seconds(kSlide);
            // The first YES takes 1500 from 1500 and leaves 0; a second charge would show as a
            // different balance.
            EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency", -1), 0);
            // The key's spelling is part of the stored data and has to match the game's letter for
            // letter.
            EXPECT_EQ(PlayerPrefs::GetInt("Player_Pucharse_status_of_1", 0), 1);
            EXPECT_EQ(textOf("Canvas/TopBar/Currency/Amount"), "0");
            EXPECT_TRUE(onScreen("PlayerSelectBuy"));
            press("PNo");
            EXPECT_TRUE(onScreen("PlayerSelection"));
            EXPECT_EQ(textOf(show + "PriceTag/PriceText"), "Purchased");
            EXPECT_EQ(textOf(show + "Select/Label"), "select");
            // Now that the bike is owned, the same button goes on to the levels instead of asking
            // to buy.
            press("Select");
            EXPECT_TRUE(onScreen("LevelSelection"));
        } else {
            press("backToplayerMenu");
            EXPECT_TRUE(onScreen("PlayerSelection"));
            EXPECT_FALSE(onScreen("PlayerSelectInfficient"));
            EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency", -1), 1499);
            EXPECT_EQ(PlayerPrefs::GetInt("Player_Pucharse_status_of_1", 0), 0);
        }
        // Whether or not the purchase went through, the bike game's own currency key must not have
        // been created.
        EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    }
}

// Starts from a store that says bike 0 is not owned, and expects the menu to write the ownership
// back.
TEST_F(Challenge, BrowsingWrapsRoundAndTheFirstBikeIsAlwaysOwned) {
    open({{"Player_Pucharse_status_of_0", 0}});
    press("Play");
    EXPECT_EQ(PlayerPrefs::GetInt("Player_Pucharse_status_of_0", 0), 1);
    // Going back from index 0 wraps to the last of the four bikes, index 3; Next from there
    // returns to 0.
    press("Previous");
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerIndex", -1), 3);
    EXPECT_EQ(textOf("Canvas/PlayerSelection/Card/Show/BikeName"), "PRO FACTORY");
    EXPECT_TRUE(isActive("Canvas/PlayerSelection/Card/Show/Bike3"));
    EXPECT_FALSE(isActive("Canvas/PlayerSelection/Card/Show/Bike0"));
    // Browsing makes the price pop: it is shrunk at once and grows back.
    run->press("Next");
    // Two frames in all have passed since the press, early enough to catch the price still small.
    // The fixture's press would wait until it had grown back.
    run->frames(1);
    auto scale = [] {
        return findAny("Canvas/PlayerSelection/Card/Show/PriceTag")->transform().localScale().x;
    };
    EXPECT_LT(scale(), 0.95f);
    run->seconds(kSlide);
    EXPECT_FLOAT_EQ(scale(), 1.f);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerIndex", -1), 0);
    EXPECT_EQ(textOf("Canvas/PlayerSelection/Card/Show/PriceTag/PriceText"), "Purchased");
}

// Buys one item through all of its steps and checks the bar, the stored step, the balance and the
// full state.
TEST_F(Challenge, UpgradesFillTheirBarStepByStepAndStopWhenFull) {
    const std::string speed = "Canvas/Store/Card/Items/SpeedUpgrade/";
    // The sum is the price of the three steps. The balance goes from 3500 to 3000, 2000 and 0, so
    // the zero checked at the end shows that each step took its own price.
    open({{"TotalCurrency", 500 + 1000 + 2000}});
    press("Store");
    ASSERT_TRUE(onScreen("Store"));
    EXPECT_EQ(textOf(speed + "BuySpeed/Label"), "500");
    // The fill after each step; step 1 reads the first entry, hence the index step - 1.
    const float fills[] = {0.34f, 0.67f, 1.f};
    for (int step = 1; step <= 3; ++step) {
        run->press("BuySpeed");
        EXPECT_EQ(PlayerPrefs::GetInt("SpeedUpgrade", 0), step);
        EXPECT_FLOAT_EQ(fillOf(speed + "Track/Bar"), fills[step - 1]);
    }
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency", -1), 0);
    EXPECT_FALSE(isActive(speed + "BuySpeed"));
    EXPECT_EQ(textOf(speed + "Done"), "MAX");
    EXPECT_FALSE(PlayerPrefs::HasKey("GripUpgrade")) << "one press buys only its own item";
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
}

TEST_F(Challenge, AnUpgradeThatCostsMoreThanTheBalanceOpensTheNotEnoughPopUp) {
    // One coin short of the first step's price of 500.
    open({{"TotalCurrency", 499}});
    press("Store");
    press("BuyGrip");
    EXPECT_TRUE(onScreen("InsufficientPopUp"));
    EXPECT_FALSE(onScreen("Store"));
    // A refused purchase leaves both the balance and the stored step as they were.
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency", -1), 499);
    EXPECT_EQ(PlayerPrefs::GetInt("GripUpgrade", 0), 0);
    press("ok");
    EXPECT_TRUE(onScreen("Store"));
    EXPECT_FALSE(onScreen("InsufficientPopUp"));
}

// Covers both ends of the range: 7 is read as 3, the full bar, and -2 as 0, the empty one.
TEST_F(Challenge, StoredUpgradeStepsOutsideTheBarAreReadAsTheNearestStep) {
    const std::string items = "Canvas/Store/Card/Items/";
    open({{"SpeedUpgrade", 7}, {"GripUpgrade", -2}, {"TotalCurrency", 10000}});
    press("Store");
    EXPECT_FLOAT_EQ(fillOf(items + "SpeedUpgrade/Track/Bar"), 1.f);
    EXPECT_FALSE(isActive(items + "SpeedUpgrade/BuySpeed"));
    // The text is compared as a whole line, so a change to the message's wording must be made here
    // too. The log is cleared when a run starts, so the line comes from this one.
    EXPECT_TRUE(
        logged("StoreUpgradeHandler 'SpeedUpgrade': stored step 7 is outside 0 to 3; "
               "step 3 is used"));
    EXPECT_FLOAT_EQ(fillOf(items + "GripUpgrade/Track/Bar"), 0.f);
    EXPECT_EQ(textOf(items + "GripUpgrade/BuyGrip/Label"), "500");
    run->press("BuyGrip");
    // The purchase counts on from the corrected step: 0 + 1 gives 1, where the raw value would
    // have given -1.
    EXPECT_EQ(PlayerPrefs::GetInt("GripUpgrade", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency", -1), 9500);
}

// A level opens when the one before it has at least one star, and the numbering runs on across
// areas: the star on Level_8 in the airport opens Level_9 in the jungle.
TEST_F(Challenge, LevelButtonsShowTheirStarsAndOpenWhenThePreviousLevelHasAny) {
    open({{"Level_1", 2}, {"Level_2", 3}, {"Level_8", 1}});
    toLevelMenu();
    struct Case {
        const char* area;
        const char* name;
        // Kept as two values because they are not opposites: a level with stars of its own behind
        // a closed one shows no lock and still cannot be pressed.
        bool open, lock;
        int stars;
    };
    // Level 3 is open because Level_2 has 3 stars; level 4 is locked because Level_3 has none.
    // Levels 10 and 17 are locked for the same reason, as Level_9 and Level_16 have no stored
    // stars.
    const Case cases[] = {
        {"AirportMenu", "AirportLevel_1", true, false, 2},
        {"AirportMenu", "AirportLevel_2", true, false, 3},
        {"AirportMenu", "AirportLevel_3", true, false, 0},
        {"AirportMenu", "AirportLevel_4", false, true, 0},
        // Stars with a closed level before it: no lock, but it stays shut.
        {"AirportMenu", "AirportLevel_8", false, false, 1},
        {"JungleMenu", "ForestLevel_9", true, false, 0},
        {"JungleMenu", "ForestLevel_10", false, true, 0},
        {"WaterLevelMenu", "WaterLevel_17", false, true, 0},
    };
    const char* opener[] = {"Airport", "Jungle", "Water"};
    const char* back[] = {"PortBack", "ForestBack", "WaterBack"};
    const char* menus[] = {"AirportMenu", "JungleMenu", "WaterLevelMenu"};
    for (int a = 0; a < 3; ++a) {
        press(opener[a]);
        ASSERT_TRUE(onScreen(menus[a]));
        for (const Case& c : cases) {
            // Only the cases of the area now on screen are checked. The std::string makes this a
            // comparison of the text, not of two pointers.
            if (std::string(c.area) != menus[a]) continue;
            SCOPED_TRACE(c.name);
            const std::string button = levelButton(c.area, c.name);
            // The name comes twice in the path because the button's face is a child with the same
            // name. The expected number is what follows the underscore, so "ForestLevel_10" must
            // show "10".
            EXPECT_EQ(textOf(button + "/" + c.name + "/Number"),
                      std::string(c.name).substr(std::string(c.name).find('_') + 1));
            EXPECT_EQ(isActive(button + "/Lock"), c.lock);
            EXPECT_EQ(findAny(button + "/" + c.name)->getComponent<game::OruButton>()->enabled(),
                      c.open);
            // Stars fill from the first: with 2 stars, Star1 and Star2 are active and Star3 is
            // not.
            for (int k = 1; k <= 3; ++k)
                EXPECT_EQ(isActive(button + "/" + c.name + "/Stars/Star" + std::to_string(k)),
                          k <= c.stars);
        }
        // The next area's opener is on the level menu, so each round has to end there.
        press(back[a]);
    }
    // A locked button starts nothing; an open one stores its level.
    press("Airport");
    run->press("AirportLevel_4");
    EXPECT_FALSE(PlayerPrefs::HasKey("LevelName"));
    EXPECT_FALSE(isActive("Canvas/Loading"));
    run->press("AirportLevel_3");
    EXPECT_EQ(PlayerPrefs::GetString("LevelName"), "AirportLevel_3");
}

TEST_F(Challenge, SkyButtonsSayComingSoonAndStartNothing) {
    // Three stars on Level_24 would open level 25 under the rule of the other areas, so its lock
    // shows that the sky levels stay closed regardless of progress.
    open({{"Level_24", 3}});
    toLevelMenu();
    press("Sky");
    ASSERT_TRUE(onScreen("SkyLevelMenu"));
    for (int n = 25; n <= 32; ++n) {
        const std::string button = levelButton("SkyLevelMenu", "SkyLevel_" + std::to_string(n));
        EXPECT_TRUE(isActive(button + "/Lock")) << n;
        EXPECT_EQ(textOf(button + "/Lock/Soon"), "COMING SOON");
    }
    run->press("SkyLevel_25");
    EXPECT_FALSE(PlayerPrefs::HasKey("LevelName"));
}

TEST_F(Challenge, AWatchedVideoOpensTheFirstLockedLevel) {
    // With stars on Level_1 only, level 2 is open and level 3 is the first locked one. The video
    // therefore has to pass Level_2, the level in front of the lock.
    open({{"Level_1", 2}});
    // Shortens the video to one second so that the waits of 1.5 s outlast it. The setting does not
    // belong to the run, so the test puts the default back at its end.
    eng::Ads::setDuration(eng::AdFormat::RewardedVideo, 1);
    toLevelMenu();
    press("Airport");
    // This visit matters beyond the check: it gets the airport buttons drawn before the video, so
    // the later look at the same lock tests that they are redrawn.
    EXPECT_TRUE(isActive(levelButton("AirportMenu", "AirportLevel_3/Lock")));
    press("PortBack");
    // The offer appears in place without a slide, so a short wait is enough.
    press("UnlockNextBtn", 0.1);
    ASSERT_TRUE(isActive("Canvas/VideoUnlockOffer"));
    EXPECT_FALSE(isActive("Canvas/LevelSelection/Cards"));
    // The space at the end is part of the label, and the comparison is exact.
    EXPECT_EQ(textOf("Canvas/VideoUnlockOffer/Card/watchVideo/Label"), "Watch Video ");
    EXPECT_EQ(textOf("Canvas/VideoUnlockOffer/Card/Info"),
              "Watch a video to pass Level_2\nwith 3 stars and open the level after it.");
    run->press("watchVideo");
    EXPECT_TRUE(eng::Ads::isShowing());
    run->seconds(1.5);
    EXPECT_FALSE(eng::Ads::isShowing());
    EXPECT_EQ(PlayerPrefs::GetInt("Level_2", 0), 3);
    EXPECT_EQ(PlayerPrefs::GetString("nextLevel"), "Level_3");
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency", 0), 0) << "the free-coins offer stays out of it";
    EXPECT_FALSE(isActive("Canvas/VideoUnlockOffer"));
    EXPECT_TRUE(isActive("Canvas/LevelSelection/Cards"));
    // The level buttons drawn before show it at once.
    EXPECT_FALSE(isActive(levelButton("AirportMenu", "AirportLevel_3/Lock")));
    // A closed video opens nothing.
    press("UnlockNextBtn", 0.1);
    EXPECT_EQ(textOf("Canvas/VideoUnlockOffer/Card/Info"),
              "Watch a video to pass Level_3\nwith 3 stars and open the level after it.");
    run->press("watchVideo");
    // Closes the video in the frame after it was started, well before its second is over, so no
    // reward is due and the offer stays open.
    run->press("Close");
    run->seconds(0.2);
    EXPECT_EQ(PlayerPrefs::GetInt("Level_3", 0), 0);
    EXPECT_TRUE(isActive("Canvas/VideoUnlockOffer"));
    press("backToLevelSelection", 0.1);
    EXPECT_FALSE(isActive("Canvas/VideoUnlockOffer"));
    eng::Ads::setDuration(eng::AdFormat::RewardedVideo, eng::Ads::kDefaultRewardedSeconds);
}

// The counterpart of the level-unlock video: the same kind of video started from here must pay
// 1000 coins and leave the levels alone.
TEST_F(Challenge, FreeCoinsForAWatchedVideoGoToTheChallengeCurrency) {
    open();
    eng::Ads::setDuration(eng::AdFormat::RewardedVideo, 1);
    press("FreeCoins");
    ASSERT_TRUE(onScreen("FreeCurrency"));
    EXPECT_TRUE(isActive("Canvas/FreeCurrency/Card/Watch"));
    run->press("Watch");
    run->seconds(1.5);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCurrency", 0), 1000);
    EXPECT_EQ(textOf("Canvas/TopBar/Currency/Amount"), "1000");
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Level_1"));
    eng::Ads::setDuration(eng::AdFormat::RewardedVideo, eng::Ads::kDefaultRewardedSeconds);
}

// The back key on each screen: it slides that screen away and brings back the one it was opened
// from, and leaves the menu state as the back button's table says.
TEST_F(Challenge, TheBackKeyLeavesEveryScreenForTheOneItCameFrom) {
    // One walk from the main menu: the buttons to press, the screen they reach, the screen Escape
    // must bring back and the menu state expected afterwards.
    struct Case {
        std::vector<const char*> presses;
        const char* screen;
        const char* backTo;
        MenuStates after;
    };
    // On the way back to the main menu the state keeps the value of the screen just left: after
    // Play and Escape it is PlaySelections, not mainMenu. From the level menu and the screens
    // behind it, the state names the screen returned to.
    const Case cases[] = {
        {{"Play"}, "PlayerSelection", "MainMenu", MenuStates::PlaySelections},
        {{"Store"}, "Store", "MainMenu", MenuStates::StoreSelection},
        {{"Credit"}, "CreditMenu", "MainMenu", MenuStates::CreditMenu},
        {{"Exit"}, "ExitMenu", "MainMenu", MenuStates::Exit},
        {{"FreeCoins"}, "FreeCurrency", "MainMenu", MenuStates::FreeCoinsScene},
        {{"Play", "FreeCoin"}, "FreeCurrency", "PlayerSelection", MenuStates::FreeCoinsScene},
        {{"Play", "Select"}, "LevelSelection", "PlayerSelection", MenuStates::PlaySelections},
        {{"Play", "Select", "Airport"},
         "AirportMenu",
         "LevelSelection",
         MenuStates::LevelSelection},
        {{"Play", "Select", "Jungle"}, "JungleMenu", "LevelSelection", MenuStates::LevelSelection},
        {{"Play", "Select", "Water"},
         "WaterLevelMenu",
         "LevelSelection",
         MenuStates::LevelSelection},
        {{"Play", "Select", "Sky"}, "SkyLevelMenu", "LevelSelection", MenuStates::LevelSelection},
        {{"Play", "Select", "ControlsBtn"},
         "ControllerSelection",
         "LevelSelection",
         MenuStates::LevelSelection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        forget();
        open();
        for (const char* name : c.presses) press(name);
        // Both conditions must hold before the key is sent, otherwise the checks after it would
        // not show that the key changed anything.
        ASSERT_TRUE(onScreen(c.screen));
        ASSERT_FALSE(onScreen(c.backTo));
        run->tap("Escape");
        run->seconds(kSlide);
        EXPECT_FALSE(onScreen(c.screen));
        EXPECT_TRUE(onScreen(c.backTo));
        EXPECT_EQ(Menus::currentMenu, c.after);
    }
}

TEST_F(Challenge, BackButtonsActAsTheBackKeyAndBackTwiceWalksTwoScreens) {
    open();
    press("Credit");
    press("CreditsBack");
    EXPECT_TRUE(onScreen("MainMenu"));
    EXPECT_FALSE(onScreen("CreditMenu"));

    press("Play");
    press("Select");
    press("Airport");
    press("PortBack");
    EXPECT_TRUE(onScreen("LevelSelection"));
    // The second back step depends on this: after the airport is left, the remembered screen has
    // to be the bike selection for the next back button to lead there.
    EXPECT_EQ(Menus::previousMenu, MenuStates::PlaySelections);
    press("LevelSelectionBack");
    EXPECT_TRUE(onScreen("PlayerSelection"));
    press("PlayerSelectionBack");
    EXPECT_TRUE(onScreen("MainMenu"));

    // "No" on the exit question closes it through the back action; the coins come back.
    press("Exit");
    EXPECT_TRUE(onScreen("ExitMenu"));
    EXPECT_FALSE(isActive("Canvas/TopBar/Currency"));
    press("No");
    EXPECT_TRUE(onScreen("MainMenu"));
    EXPECT_FALSE(onScreen("ExitMenu"));
    EXPECT_TRUE(isActive("Canvas/TopBar/Currency"));
    press("Exit");
    run->press("Yes");
    run->frames(2);
    EXPECT_TRUE(eng::Application::isQuitRequested());
    // The request is kept by the application, not by this run, so it is cleared before another
    // test can see it.
    eng::Application::clearQuitRequest();
}

// Follows the link between two scenes in both directions; each press is given 18 more frames for
// the scene to change.
TEST_F(Challenge, TheCreditsLeadToTheFrameworkDemoWhichLeadsBack) {
    open();
    press("Credit");
    run->press("DemoBtn");
    run->seconds(0.3);
    ASSERT_EQ(run->scene(), "FrameworkDemo");
    run->press("ChallengeBack");
    run->seconds(0.3);
    EXPECT_EQ(run->scene(), "TemplateMenu");
}

TEST_F(Challenge, TheKeyboardWorksTheMenusAsTheirButtons) {
    open();
    auto* nav = findAny("Canvas")->getComponent<eng::KeyboardNavigation>();
    ASSERT_NE(nav, nullptr);
    // Tabs until Play has the focus, without relying on where the focus starts. The limit of 10
    // ends the loop if Play is not reached, and the assertion after it then fails the test. The
    // focus can be null, so it is tested before its name is read.
    for (int i = 0; i < 10 && !(nav->focused() && nav->focused()->name() == "Play"); ++i)
        run->tap("Tab");
    ASSERT_TRUE(nav->focused() && nav->focused()->name() == "Play");
    run->tap("Return");
    run->seconds(kSlide);
    EXPECT_TRUE(onScreen("PlayerSelection"));
    EXPECT_EQ(Menus::currentMenu, MenuStates::PlaySelections);
}

TEST_F(Challenge, WhileALevelLoadsTheBackKeyDoesNothing) {
    open();
    toLevelMenu();
    press("Airport");
    run->press("AirportLevel_1");
    run->tap("Escape");
    // Press, key and wait make 39 frames, about 0.65 s. That is still inside the second before the
    // level is asked for, so the loading screen must be up.
    run->seconds(kSlide);
    EXPECT_EQ(Menus::currentMenu, MenuStates::loading);
    EXPECT_FALSE(onScreen("LevelSelection"));
    EXPECT_TRUE(isActive("Canvas/Loading"));
}

// The same choice has two outcomes, depending on whether a level name is stored: back to the level
// menu without one, on to the loading screen with one.
TEST_F(Challenge, AControlChoiceIsStoredAndStartsTheChosenLevel) {
    struct Case {
        const char* button;
        int stored;
    };
    for (Case c : {Case{"TiltMode", 0}, Case{"TouchMode", 1}}) {
        SCOPED_TRACE(c.button);
        forget();
        open();
        toLevelMenu();
        // Before any level was chosen the choice is kept and the level menu comes back.
        press("ControlsBtn");
        ASSERT_TRUE(onScreen("ControllerSelection"));
        press(c.button);
        EXPECT_EQ(PlayerPrefs::GetInt("Controller", -1), c.stored);
        EXPECT_TRUE(onScreen("LevelSelection"));
        EXPECT_FALSE(isActive("Canvas/Loading"));

        // Puts a chosen level straight into the store while the menu is running, without walking
        // to its button.
        PlayerPrefs::SetString("LevelName", "WaterLevel_17");
        // Removes the first choice, so that the next check can only be met by the second press
        // storing it again.
        PlayerPrefs::DeleteKey("Controller");
        press("ControlsBtn");
        press(c.button);
        EXPECT_EQ(PlayerPrefs::GetInt("Controller", -1), c.stored);
        EXPECT_TRUE(isActive("Canvas/Loading"));
        EXPECT_FALSE(onScreen("ControllerSelection"));
        EXPECT_EQ(Menus::currentMenu, MenuStates::loading);
        // Together with the 37 frames of the press above, these 72 frames take the loading screen
        // past its one-second delay.
        run->seconds(1.2);
        EXPECT_TRUE(loadRequested(*run, "WaterLevel_17"));
    }
}

}  // namespace
}  // namespace tbtest
