// Level and area selection end to end: locks follow the highest open level, locked tiles look
// locked and say which level opens them, passed levels are ticked, a level button stores the level
// and opens the bike store at the next frame, back buttons, unlock-all.
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "menus/level_selection.h"
#include "menus_fixture.h"

namespace tbtest {
namespace {

using eng::PlayerPrefs;

// Opens the level selection scene on a fresh data folder, sets the highest open level where a test
// needs one, and checks what the screen shows and does. The order matters: the screen takes
// levelUnlock in when it starts, so a test writes it after opening the run but before the first
// frame. Tiles are found by scene path and buttons pressed by name, and a choice is followed
// through the stored level and the current scene. The data folder is declared before the run using
// it, so it is destroyed after that run.
const char* const kAreaPanels[] = {"Valley", "Forest", "Sea"};

// Ten levels to an area: 10 gives (10 - 1) / 10 = 0, Valley, while 11 gives 1, Forest. n must stay
// within 1 to 30, as 31 would index past the three names.
std::string levelPath(int n) {
    return std::string("Canvas/LevelsPanel/") + kAreaPanels[(n - 1) / 10] + "/Grid/Level" +
           std::to_string(n);
}

// A missing object is recorded as a failure with its path and gives null. EXPECT is used because
// gtest's ASSERT macros cannot return from a function that yields a value.
eng::Button* buttonOf(const std::string& path) {
    eng::Object* o = findAny(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->getComponent<eng::Button>() : nullptr;
}

TEST(MenusLevelSelection, LocksFollowTheHighestOpenLevel) {
    struct Case {
        int unlock;
        bool forest, sea;
    };
    // 10 and 11 sit on either side of the Forest boundary, and 21 is the first level of Sea.
    for (Case c : {Case{1, false, false}, Case{10, false, false}, Case{11, true, false},
                   Case{21, true, true}}) {
        TempDir data;
        MenuRun run(data.str(), "LevelSelection");
        ASSERT_TRUE(run.ok()) << run.error();
        PlayerPrefs::SetInt("levelUnlock", c.unlock);
        run.frames(1);
        for (int n = 1; n <= 30; ++n) {
            bool open = n <= c.unlock;
            eng::Button* b = buttonOf(levelPath(n));
            ASSERT_NE(b, nullptr);
            // A level tile is locked by disabling its button component, while the area cards below
            // stay enabled and turn non-interactable.
            EXPECT_EQ(b->enabled(), open) << "level " << n << " at " << c.unlock;
            eng::Object* lock = findAny(levelPath(n) + "/lock");
            // The levels panel is still closed here, so the lock's own flag is read, not whether
            // it can be seen.
            EXPECT_EQ(lock->activeSelf(), !open) << "level " << n << " at " << c.unlock;
            if (!open) EXPECT_EQ(lock->getComponent<eng::Image>()->sprite(), "lock");
        }
        // The card is spelled Forset in the scene but the panel it opens is Forest; each lookup
        // needs the spelling as it stands.
        EXPECT_EQ(buttonOf("Canvas/ModePanel/Cards/ForsetBtn")->interactable(), c.forest)
            << c.unlock;
        EXPECT_EQ(findAny("Canvas/ModePanel/Cards/ForsetBtn/ForsetLock")->activeSelf(), !c.forest)
            << c.unlock;
        EXPECT_EQ(buttonOf("Canvas/ModePanel/Cards/SeaBtn")->interactable(), c.sea) << c.unlock;
        EXPECT_EQ(findAny("Canvas/ModePanel/Cards/SeaBtn/SeaLock")->activeSelf(), !c.sea)
            << c.unlock;
        EXPECT_TRUE(buttonOf("Canvas/ModePanel/Cards/ValleyBtn")->interactable());
    }
}

TEST(MenusLevelSelection, LockedAreaAndLevelButtonsDoNothing) {
    TempDir data;
    MenuRun run(data.str(), "LevelSelection");
    ASSERT_TRUE(run.ok()) << run.error();
    run.frames(1);
    run.press("ForsetBtn");
    EXPECT_TRUE(isActive("Canvas/ModePanel"));
    EXPECT_FALSE(isActive("Canvas/LevelsPanel"));
    run.press("ValleyBtn");
    EXPECT_TRUE(isActive("Canvas/LevelsPanel/Valley"));
    run.press("Level2");
    // An open level changes the scene one frame after the press, so three frames are enough for a
    // wrong load to show.
    run.frames(3);
    EXPECT_EQ(run.scene(), "LevelSelection");
    // The second argument is the fallback for an absent key, so this holds whether nothing or 1
    // was stored.
    EXPECT_EQ(PlayerPrefs::GetInt("level", 1), 1);
}

TEST(MenusLevelSelection, LockedTilesAreGreyShowNoPlayMarkAndNameTheLevelThatOpensThem) {
    TempDir data;
    MenuRun run(data.str(), "LevelSelection");
    ASSERT_TRUE(run.ok()) << run.error();
    PlayerPrefs::SetInt("levelUnlock", 4);
    run.frames(1);
    // Taken from the component, so the test follows the colour set there instead of repeating it.
    const eng::Color locked = findAny("Canvas")->getComponent<game::LevelSelection>()->LockedColor;
    for (int n = 1; n <= 10; ++n) {
        eng::Color face = findAny(levelPath(n))->getComponent<eng::Image>()->color();
        EXPECT_EQ(face == locked, n > 4) << "level " << n;
        EXPECT_EQ(findAny(levelPath(n) + "/Play")->activeSelf(), n <= 4) << "level " << n;
    }
    run.press("ValleyBtn");
    EXPECT_FALSE(isActive("Canvas/LevelsPanel/LockedNotice"));
    run.press("Level6");
    EXPECT_TRUE(isActive("Canvas/LevelsPanel/LockedNotice"));
    EXPECT_EQ(textOf("Canvas/LevelsPanel/LockedNotice/Message"),
              "LEVEL 6 IS LOCKED\nFINISH LEVEL 5 TO REACH IT");
    // A second tap a second later keeps the notice up for its full time from then.
    run.seconds(1);
    run.press("Level9");
    EXPECT_EQ(textOf("Canvas/LevelsPanel/LockedNotice/Message"),
              "LEVEL 9 IS LOCKED\nFINISH LEVEL 8 TO REACH IT");
    // The second tap came at 1 s, so this is 2.8 s after the first and the next check 3.1 s. The
    // notice thus lasts between 1.8 and 2.1 s from the latest tap; timed from the first tap, it
    // would be gone by now.
    run.seconds(1.8);
    EXPECT_TRUE(isActive("Canvas/LevelsPanel/LockedNotice"));
    run.seconds(0.3);
    EXPECT_FALSE(isActive("Canvas/LevelsPanel/LockedNotice"));
    // Nothing was chosen: the screen stays and the stored level is untouched.
    run.frames(2);
    EXPECT_EQ(run.scene(), "LevelSelection");
    EXPECT_EQ(PlayerPrefs::GetInt("level", 1), 1);
    // An open level's tile goes on as before, without the notice.
    run.press("Level3");
    EXPECT_FALSE(isActive("Canvas/LevelsPanel/LockedNotice"));
    run.frames(1);
    EXPECT_EQ(run.scene(), "VehicleSelection");
}

TEST(MenusLevelSelection, LevelsPassedOnTheWayToTheHighestOpenOneAreTicked) {
    // 1 leaves no tile ticked, 11 ticks the whole of Valley and nothing in Forest, and 30 still
    // leaves the last level unticked, since the highest open level does not count as passed.
    for (int unlock : {1, 4, 11, 30}) {
        TempDir data;
        MenuRun run(data.str(), "LevelSelection");
        ASSERT_TRUE(run.ok()) << run.error();
        PlayerPrefs::SetInt("levelUnlock", unlock);
        run.frames(1);
        for (int n = 1; n <= 30; ++n)
            EXPECT_EQ(findAny(levelPath(n) + "/Done")->activeSelf(), n < unlock)
                << "level " << n << " at " << unlock;
    }
}

TEST(MenusLevelSelection, ALevelButtonOpensTheStoreAtTheNextFrame) {
    TempDir data;
    MenuRun run(data.str(), "LevelSelection");
    ASSERT_TRUE(run.ok()) << run.error();
    PlayerPrefs::SetInt("levelUnlock", 10);
    run.frames(1);
    run.press("ValleyBtn");
    EXPECT_FALSE(isActive("Canvas/ModePanel"));
    EXPECT_TRUE(isActive("Canvas/LevelsPanel/Valley"));
    EXPECT_FALSE(isActive("Canvas/LevelsPanel/Forest"));
    run.press("Level7");
    // The level is stored during the press itself, ahead of the scene change, so it is already
    // there when the store opens.
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 7);
    EXPECT_EQ(run.scene(), "LevelSelection");  // the frame of the press
    run.frames(1);
    EXPECT_EQ(run.scene(), "VehicleSelection");
}

TEST(MenusLevelSelection, OpenAreasShowTheirOwnLevelsAndBackButtonsReturn) {
    TempDir data;
    MenuRun run(data.str(), "LevelSelection");
    ASSERT_TRUE(run.ok()) << run.error();
    PlayerPrefs::SetInt("levelUnlock", 30);
    run.frames(1);
    run.press("SeaBtn");
    EXPECT_TRUE(isActive("Canvas/LevelsPanel/Sea"));
    EXPECT_FALSE(isActive("Canvas/LevelsPanel/Valley"));
    EXPECT_FALSE(isActive("Canvas/LevelsPanel/Forest"));
    // The same button name leads back to the areas from a levels panel, but to the main menu from
    // the areas.
    run.press("BackBtn");
    EXPECT_TRUE(isActive("Canvas/ModePanel"));
    EXPECT_FALSE(isActive("Canvas/LevelsPanel"));
    run.press("ForsetBtn");
    EXPECT_TRUE(isActive("Canvas/LevelsPanel/Forest"));
    run.press("Level20");
    run.frames(1);
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 20);
    EXPECT_EQ(run.scene(), "VehicleSelection");
}

TEST(MenusLevelSelection, BackFromTheAreasGoesToTheMainMenu) {
    TempDir data;
    MenuRun run(data.str(), "LevelSelection");
    ASSERT_TRUE(run.ok()) << run.error();
    run.frames(1);
    run.press("BackBtn");
    // Checked with no further frame after the press, unlike the change to the bike store.
    EXPECT_EQ(run.scene(), "MainMenu");
}

TEST(MenusLevelSelection, UnlockAllStoresTheLevelCountAndShowsAtTheNextStart) {
    TempDir data;
    {
        MenuRun run(data.str(), "LevelSelection");
        ASSERT_TRUE(run.ok()) << run.error();
        run.frames(1);
        findAny("Canvas")->getComponent<game::LevelSelection>()->btnUnlockAllLevel();
        EXPECT_EQ(PlayerPrefs::GetInt("levelUnlock"), 30);
        // Only the stored value changes; the tiles keep the state they were given at the start of
        // the scene.
        EXPECT_FALSE(buttonOf(levelPath(30))->enabled());  // not redrawn
    }
    // The first run has ended with its block, so this one starts on the same folder and has to get
    // the 30 from what was saved.
    MenuRun again(data.str(), "LevelSelection");
    ASSERT_TRUE(again.ok()) << again.error();
    again.frames(1);
    EXPECT_TRUE(buttonOf(levelPath(30))->enabled());
    EXPECT_TRUE(buttonOf("Canvas/ModePanel/Cards/SeaBtn")->interactable());
}

}  // namespace
}  // namespace tbtest
