// The challenge menus' pieces on a bare engine: level names, the level button row, the key lock,
// the special unlock-all build, and the back action's rows that the menu scene does not reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/platform/screen.h"
#include "engine/store/player_prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "framework/menus.h"
#include "framework/oru_button.h"
#include "framework/oru_events.h"
#include "menus/all_levels_unlock.h"
#include "menus/level_button_creator.h"
#include "menus/level_button_name.h"
#include "menus/level_un_locker.h"
#include "menus/menu_back_button.h"
#include "menus/unlock_level.h"

namespace tbtest {
namespace {

using eng::PlayerPrefs;
using game::Menus;
using game::MenuStates;

// Kept outside the fixture because the subscriber is a plain function and has no fixture to write
// to.
std::vector<std::string> raised;
void record(const game::Sender& s, const game::EventArgs&) {
    raised.push_back(s.ToString());
}

// Gives each test its own engine, empty saved preferences and a record of the menu tweens raised.
// Preferences, log, tween event and menu states are reached statically and shared between tests,
// so whatever a test changes there has to be put back.
class ChallengeMenus : public ::testing::Test {
  protected:
    void SetUp() override {
        PlayerPrefs::DeleteAll();
        eng::Log::clear();
        raised.clear();
        game::OruEvents::PlayMenuTween.Subscribe(&record);
    }
    void TearDown() override {
        // Matches the subscription made in SetUp; left in place, it would keep recording during
        // later tests and be joined by another one.
        game::OruEvents::PlayMenuTween.Unsubscribe(&record);
        PlayerPrefs::DeleteAll();
        Menus::currentMenu = Menus::previousMenu = MenuStates::mainMenu;
    }
    void frame(double dt = 1.0 / 60) { engine.tick(dt); }

    eng::Engine engine;
};

TEST(LevelButtonNames, OnlyAPrefixAnUnderscoreAndDigitsAreALevelName) {
    struct Case {
        const char* name;
        bool ok;
        const char* prefix;
        int number;
    };
    // The digits must run to the end of the name and fit an int: a sign, a space, a trailing
    // letter or a second underscore is refused, and so is 99999999999. Zero is a valid number.
    const Case cases[] = {
        {"AirportLevel_3", true, "AirportLevel", 3},
        {"Level_12", true, "Level", 12},
        {"Level_0", true, "Level", 0},
        {"Level_", false, "", 0},
        {"Level3", false, "", 0},
        {"Level_3a", false, "", 0},
        {"Level_-3", false, "", 0},
        {"Level_ 3", false, "", 0},
        {"Level_3_4", false, "", 0},
        {"Level_99999999999", false, "", 0},
    };
    for (const Case& c : cases) {
        auto parsed = game::ParseLevelButtonName(c.name);
        // Fatal on purpose, as the lines below read the parsed value and must not do so when it is
        // empty.
        ASSERT_EQ(parsed.has_value(), c.ok) << c.name;
        if (!c.ok) continue;
        EXPECT_EQ(parsed->prefix, c.prefix) << c.name;
        EXPECT_EQ(parsed->number, c.number) << c.name;
    }
}

TEST_F(ChallengeMenus, TheButtonRowIsFilledOnceFromTheFirstButtonAndLaidOutInRows) {
    eng::Object* row = eng::Object::create("Row");
    row->addComponent<eng::RectTransform>();
    eng::Object* first = eng::Object::create("Btn_1", &row->transform());
    // An offset start shows that the grid is laid out from the first button's own position, not
    // from the origin.
    first->addComponent<eng::RectTransform>()->setAnchoredPosition({-30, 40});
    auto* creator = row->addComponent<game::LevelButtonCreator>();
    creator->FirstButton.reset(first);
    creator->gridColumns = 4;
    creator->gridSpacing = {10, 20};
    frame();
    // The second frame shows that the row is filled once: the count must stay at 20, the first
    // button and 19 copies.
    frame();
    ASSERT_EQ(row->transform().childCount(), 20);
    EXPECT_EQ(creator->startingNumber, 2);
    for (int n = 2; n <= 20; ++n) {
        eng::Transform* t = row->transform().find("Btn_" + std::to_string(n));
        ASSERT_NE(t, nullptr) << n;
        eng::Vec2 p = t->gameObject().getComponent<eng::RectTransform>()->anchoredPosition();
        // Columns run to the right and rows downwards, counted from button 1 at index 0. Button 6
        // has index 5, so column 1 and row 1, which puts it at x = -30 + 10 = -20 and y = 40 - 20
        // = 20.
        const int i = n - 1;
        EXPECT_FLOAT_EQ(p.x, -30.f + float(i % 4) * 10) << n;
        EXPECT_FLOAT_EQ(p.y, 40.f - float(i / 4) * 20) << n;
    }
}

TEST_F(ChallengeMenus, AFirstButtonWithoutANumberIsRefusedWithALogLine) {
    eng::Object* row = eng::Object::create("Row");
    // The name has no underscore, so there is no number to count on from and the row keeps its
    // single child.
    eng::Object* first = eng::Object::create("Btn1", &row->transform());
    row->addComponent<game::LevelButtonCreator>()->FirstButton.reset(first);
    frame();
    EXPECT_EQ(row->transform().childCount(), 1);
    EXPECT_TRUE(eng::Log::contains("LevelButtonCreator: 'Btn1' is not a level name"));
}

TEST_F(ChallengeMenus, ALevelButtonWithoutANumberStaysLockedWithALogLine) {
    // A saved level is present, so the button stays locked because of its name and not for want of
    // progress.
    PlayerPrefs::SetInt("Level_2", 3);
    eng::Object* button = eng::Object::create("AirportLevel_x3");
    eng::Object* lock = eng::Object::create("Lock", &button->transform());
    // Starts hidden, so finding it active later proves that the unlocker showed it.
    lock->setActive(false);
    eng::Object* face = eng::Object::create("Face", &button->transform());
    auto* image = face->addComponent<eng::Image>();
    auto* oru = face->addComponent<game::OruButton>();
    auto* unlocker = button->addComponent<game::LevelUnLocker>();
    unlocker->lockButton.reset(lock);
    unlocker->buttonImage.reset(image);
    frame();
    // Called again by hand after the frame, to show that a later refresh does not open the button
    // either.
    unlocker->ShowStars();
    EXPECT_TRUE(lock->activeSelf());
    EXPECT_FALSE(oru->enabled());
    EXPECT_FALSE(image->raycastTarget());
    EXPECT_EQ(face->name(), "Face");
    EXPECT_TRUE(eng::Log::contains("LevelUnLocker: 'AirportLevel_x3' is not a level name"));
}

TEST_F(ChallengeMenus, AKeyLockOpensOnlyForExactlyOne) {
    struct Case {
        int stored;  // -1: absent
        bool open;
    };
    // 3 is the value that the all-levels build stores for a level, yet a key lock does not accept
    // it; neither zero nor a missing key opens it.
    for (Case c : {Case{-1, false}, Case{1, true}, Case{3, false}, Case{0, false}}) {
        // The fixture clears the preferences only once per test, so each case has to drop the key
        // of the one before.
        PlayerPrefs::DeleteAll();
        if (c.stored >= 0) PlayerPrefs::SetInt("Gate", c.stored);
        eng::Object* o = eng::Object::create("Gated");
        eng::Object* cover = eng::Object::create("Cover");
        cover->setActive(false);
        auto* button = o->addComponent<game::OruButton>();
        auto* gate = o->addComponent<game::UnlockLevel>();
        gate->BlackImage.reset(cover);
        gate->PreLevelName = "Gate";
        // Checked before any frame, so the button is not usable even for a moment while the key
        // has yet to be read.
        EXPECT_FALSE(button->enabled()) << "locked from creation";
        frame();
        EXPECT_EQ(button->enabled(), c.open) << c.stored;
        EXPECT_EQ(cover->activeSelf(), !c.open) << c.stored;
        eng::Object::destroy(o);
        // The cover is not a child of the gated object and has to be destroyed separately.
        eng::Object::destroy(cover);
        frame();
    }
}

TEST_F(ChallengeMenus, OnlyTheAllLevelsBuildOpensEveryLevel) {
    // The product name is set for the whole application, so it is kept here and restored after the
    // loop.
    const std::string product = eng::Application::productName();
    for (bool special : {false, true}) {
        // The ordinary build comes first and must leave nothing behind; clearing here keeps each
        // round's checks independent of the other.
        PlayerPrefs::DeleteAll();
        eng::Application::setInfo(special ? "Trialbike allLevels" : "Trialbike",
                                  eng::Application::identifier(), eng::Application::version());
        eng::Object* o = eng::Object::create("Unlock");
        o->addComponent<game::AllLevelsUnlock>();
        frame();
        // Samples both ends and the middle of the range 0 to 79. A missing key reads as 0, which
        // is what the ordinary build expects.
        for (int n : {0, 1, 40, 79})
            EXPECT_EQ(PlayerPrefs::GetInt("Level_" + std::to_string(n)), special ? 3 : 0);
        // The first number past the range, so it must have no key in either build.
        EXPECT_FALSE(PlayerPrefs::HasKey("Level_80"));
        eng::Object::destroy(o);
        frame();
    }
    eng::Application::setInfo(product, eng::Application::identifier(), eng::Application::version());
}

// Drives the back action through pairs of current and previous screen, and compares the tweens
// raised, in order, and the pair left afterwards. The pair left matters as much as the tweens,
// because the next press starts from it.
TEST_F(ChallengeMenus, BackFollowsTheCurrentAndPreviousScreen) {
    struct Case {
        MenuStates current, previous;
        std::vector<std::string> raises;
        MenuStates current2, previous2;
    };
    using S = MenuStates;
    // From Airport, one press leads to LevelSelection with PlaySelections as previous, which is
    // the third row's start, so a second press ends on PlaySelections. The free coins rows leave
    // the pair alone even when tweens are raised, while Sky with mainMenu as previous moves on
    // without raising any. Loading ignores the press, and so does S(8).
    const Case cases[] = {
        {S::mainMenu, S::mainMenu, {"MainMenu"}, S::mainMenu, S::mainMenu},
        {S::loading, S::LevelSelection, {}, S::loading, S::LevelSelection},
        {S::LevelSelection,
         S::PlaySelections,
         {"TotalCurrency", "PlayerSelection", "LevelSelection"},
         S::PlaySelections,
         S::PlaySelections},
        {S::LevelSelection, S::mainMenu, {"TotalCurrency"}, S::PlaySelections, S::mainMenu},
        {S::Airport,
         S::LevelSelection,
         {"AirportMenu", "LevelSelection"},
         S::LevelSelection,
         S::PlaySelections},
        {S::Sky, S::mainMenu, {}, S::LevelSelection, S::PlaySelections},
        {S::FreeCoinsScene,
         S::PlaySelections,
         {"PlayerSelection", "FreeCurrency"},
         S::FreeCoinsScene,
         S::PlaySelections},
        {S::FreeCoinsScene, S::Exit, {}, S::FreeCoinsScene, S::Exit},
        {S::ControllerSelection,
         S::LevelSelection,
         {"ControllerSelection", "LevelSelection"},
         S::LevelSelection,
         S::LevelSelection},
        {S(8), S::mainMenu, {}, S(8), S::mainMenu},
    };
    eng::Object* o = eng::Object::create("Back");
    auto* back = o->addComponent<game::MenuBackButton>();
    frame();
    for (const Case& c : cases) {
        // Both states are set afresh for each row, so no row depends on the result of the one
        // before.
        Menus::currentMenu = c.current;
        Menus::previousMenu = c.previous;
        raised.clear();
        back->BackAction();
        EXPECT_EQ(raised, c.raises) << int(c.current) << "/" << int(c.previous);
        EXPECT_EQ(Menus::currentMenu, c.current2) << int(c.current);
        EXPECT_EQ(Menus::previousMenu, c.previous2) << int(c.current);
    }
    // A release that is no back button's is only logged; a back button's acts.
    Menus::currentMenu = S::CreditMenu;
    // Empties the record first, so the check after the Credits release sees only what that release
    // raised. The previous screen is still mainMenu from the last row.
    raised.clear();
    // Goes through the shared button event instead of calling BackAction, so it also tests that
    // the component listens and tells button names apart.
    game::OruButton::buttonUp.Raise("Credits");
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(eng::Log::contains("Credits"));
    game::OruButton::buttonUp.Raise("CreditsBack");
    EXPECT_EQ(raised, (std::vector<std::string>{"MainMenu", "CreditMenu"}));
}

}  // namespace
}  // namespace tbtest
