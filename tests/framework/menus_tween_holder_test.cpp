// Menu transitions: menus moved out and back by name, substring matching, raises within the
// repeat delay, and the current and previous menu.
#include "framework/menus_tween_holder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/core/time.h"
#include "engine/scene/scene_builder.h"
#include "framework/menus.h"
#include "framework/oru_tweener.h"
#include "tests/framework/framework_fixture.h"

namespace tbtest {
namespace {

using game::Menus;
using game::MenuStates;
using game::OruEvents;

// Each menu is one object whose tweener slides it in from three times its x over 0.5 s.
constexpr const char* kMenuScene = R"({"objects": [
  {"name": "Holder", "components": [{"type": "MenusTweenHolder", "MenuTweens": [
     {"MenuName": "MainMenu", "tweens": ["Main"]},
     {"MenuName": "Store", "tweens": ["Store"]},
     {"MenuName": "StoreUpgrades", "tweens": ["Upgrades"]},
     {"MenuName": "PlayerSelectBuy", "tweens": ["Buy", "BuyTitle"]}]}]},
  {"name": "Main", "position": [10, 0, 0], "components": [{"type": "OruTweener", "OutX": 3,
     "ease": "Linear", "timetoFinishTween": 0.5}]},
  {"name": "Store", "position": [20, 0, 0], "components": [{"type": "OruTweener", "OutX": 3,
     "ease": "Linear", "timetoFinishTween": 0.5}]},
  {"name": "Upgrades", "position": [30, 0, 0], "components": [{"type": "OruTweener", "OutX": 3,
     "ease": "Linear", "timetoFinishTween": 0.5}]},
  {"name": "Buy", "position": [40, 0, 0], "components": [{"type": "OruTweener", "OutX": 3,
     "ease": "Linear", "timetoFinishTween": 0.5}]},
  {"name": "BuyTitle", "position": [50, 0, 0], "components": [{"type": "OruTweener", "OutX": 3,
     "ease": "Linear", "timetoFinishTween": 0.5}]}]})";

// Builds the five menu objects and their holder from the JSON scene above, then moves time forward
// in fixed steps and reads x to see where a menu stands. A menu's far place is three times its x,
// so Main travels between 10 and 30.
class MenuTransitions : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // These are statics that outlive a test, so they are set back before the scene is built.
        Menus::currentMenu = Menus::previousMenu = MenuStates::mainMenu;
        eng::SceneBuilder b(engine, "menus.json", [](const std::string&) { return nullptr; });
        b.buildScene(eng::Json::parse(kMenuScene));
        // The builder gives up its objects here and the engine takes them over. This has to come
        // before time runs, or the tweens would not be ticked.
        for (eng::Object* o : b.release()) engine.adopt(o);
        runUntil(0.6);  // every menu has slid in
    }
    // Takes a point in engine time, not a duration, and does nothing once that point has passed.
    // The 1e-6 absorbs rounding from summed 0.02 steps, which could otherwise add a frame.
    void runUntil(double t) {
        while (engine.time().time + 1e-6 < t) engine.tick(0.02);
    }
    // The name must exist in the scene, as the result of the lookup is used without a check.
    static float x(const char* menu) { return eng::Object::find(menu)->transform().position().x; }
    // What a template menu does when it opens another: note the screens, raise the name.
    static void open(MenuStates screen, const char* name) {
        // The current menu has to be saved before it is overwritten, or both fields would hold the
        // new screen.
        Menus::previousMenu = Menus::currentMenu;
        Menus::currentMenu = screen;
        OruEvents::PlayMenuTween.Raise(name);
    }
};

TEST_F(MenuTransitions, ARaisedNameSendsItsMenuOutAndTheNextRaiseBringsItBack) {
    EXPECT_EQ(x("Main"), 10);
    runUntil(1);
    open(MenuStates::StoreSelection, "MainMenu");
    runUntil(1.26);
    // About 0.26 s into a 0.5 s linear run: 10 + 20 * 0.52 = 20.4. One frame less gives 19.6, so
    // the tolerance of 0.5 accepts either.
    EXPECT_NEAR(x("Main"), 20, 0.5) << "half way out";
    runUntil(1.6);
    EXPECT_EQ(x("Main"), 30);
    EXPECT_EQ(Menus::currentMenu, MenuStates::StoreSelection);
    EXPECT_EQ(Menus::previousMenu, MenuStates::mainMenu);

    runUntil(2);
    open(MenuStates::mainMenu, "MainMenu");
    runUntil(2.6);
    EXPECT_EQ(x("Main"), 10) << "back at its first place";
    EXPECT_EQ(Menus::currentMenu, MenuStates::mainMenu);
    EXPECT_EQ(Menus::previousMenu, MenuStates::StoreSelection);
    EXPECT_EQ(x("Store"), 20) << "other menus stay";
}

// The raised text is looked for inside the menu names, with case. Store therefore also plays
// StoreUpgrades, while PlayerSelection is longer than the part it shares with PlayerSelectBuy and
// plays nothing.
TEST_F(MenuTransitions, EveryMenuWhoseNameHoldsTheTextPlays) {
    struct Case {
        const char* raised;
        std::vector<const char*> moved;
    };
    const Case cases[] = {
        {"Store", {"Store", "Upgrades"}},
        {"Upgrades", {"Upgrades"}},
        {"PlayerSelectBuy", {"Buy", "BuyTitle"}},
        {"PlayerSelection", {}},
        {"store", {}},
        {"", {}},
    };
    const char* all[] = {"Main", "Store", "Upgrades", "Buy", "BuyTitle"};
    double t = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("raised '") + c.raised + "'");
        runUntil(t);
        // Positions carry over between the cases: Upgrades goes out to 90 in the first and returns
        // to 30 in the second. Movement is therefore judged against a fresh snapshot, not against
        // the scene's values.
        std::map<std::string, float> before;
        for (const char* m : all) before[m] = x(m);
        OruEvents::PlayMenuTween.Raise(c.raised);
        runUntil(t + 0.6);
        for (const char* m : all) {
            // Builds a std::string because comparing two const char pointers would compare
            // addresses, not text.
            bool expected = std::find_if(c.moved.begin(), c.moved.end(), [&](const char* n) {
                                return std::string(n) == m;
                            }) != c.moved.end();
            EXPECT_EQ(x(m) != before[m], expected) << m;
        }
        // Cases start one second apart, which leaves the 0.5 s tweens finished before the next
        // raise.
        t += 1;
    }
    OruEvents::PlayMenuTween.Raise(nullptr);  // no sender at all
    runUntil(t + 0.6);
    EXPECT_EQ(x("Main"), 10);
}

TEST_F(MenuTransitions, ASecondRaiseWithinTheRepeatDelayOnlySwapsBack) {
    runUntil(1);
    OruEvents::PlayMenuTween.Raise("MainMenu");
    runUntil(1.04);
    // Only 0.04 s after the first raise. It does not start a new run; the ends of the running one
    // are exchanged.
    OruEvents::PlayMenuTween.Raise("MainMenu");
    // The run begun at 1 s goes on, now between the values before the first raise: from the
    // far place (30) in to 10.
    runUntil(1.26);
    // At 0.52 of the run, now from 30 to 10, x is 30 - 20 * 0.52 = 19.6. A run restarted at 1.04 s
    // would not be half way yet.
    EXPECT_NEAR(x("Main"), 20, 0.5);
    runUntil(1.6);
    EXPECT_EQ(x("Main"), 10);
}

TEST_F(MenuTransitions, OnlyAnEnabledHolderHearsAndItSetsTheTimeScale) {
    auto* holder = eng::Object::find("Holder")->getComponent<game::MenusTweenHolder>();
    holder->setEnabled(false);
    // Set after the holder is disabled and different from 1, so the final check can only pass if
    // enabling the holder writes the scale.
    eng::Time::setTimeScale(0.5f);
    runUntil(1);
    OruEvents::PlayMenuTween.Raise("MainMenu");
    // Longer than a whole tween, so a menu that had heard the raise would stand at 30 by now.
    runUntil(1.6);
    EXPECT_EQ(x("Main"), 10);
    holder->setEnabled(true);
    EXPECT_EQ(eng::Time::timeScale(), 1);
}

}  // namespace
}  // namespace tbtest
