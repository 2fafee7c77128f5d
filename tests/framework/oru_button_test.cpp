// Buttons: which buttons a release acts, inactive buttons, the click sound and the vibration
// pulse, pause and resume with and without a sound controller, delays, submits, stored values
// and the editor checks.
#include <gtest/gtest.h>

#include "audio/sound_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/input/haptics.h"
#include "engine/store/player_prefs.h"
#include "framework/oru_button.h"
#include "tests/framework/framework_fixture.h"

namespace tbtest {
namespace {

using eng::Json;
using game::OruButton;
using V = std::vector<std::string>;

// Presses buttons by calling the pointer methods directly and then runs frames, because the
// reaction to a release comes in a later frame than the release event. Results are read from
// object states, the time scale, the stored preferences or one list that holds both bus events and
// vibration pulses. Time scale, volume, preferences and the haptics device are global, so set-up
// and tear-down bring them to known values.
class OruButtons : public FrameworkTest {
  protected:
    // The base set-up runs first. Stored preferences are deleted because they would otherwise
    // carry over from one test to the next.
    void SetUp() override {
        FrameworkTest::SetUp();
        eng::PlayerPrefs::DeleteAll();
        eng::AudioListener::volume(1);
        // Pulses go into the same list as the bus, so their order shows.
        eng::Haptics::setDevice([this](int64_t ms) {
            heard.push_back("pulse:" + std::to_string(ms));
            return true;
        });
    }
    void TearDown() override {
        // The device captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        eng::Haptics::setDevice({});
        eng::PlayerPrefs::DeleteAll();
        // The pause and delay tests stop game time, and an assertion that ends one early would
        // leave it stopped for the next test.
        eng::Time::setTimeScale(1);
        FrameworkTest::TearDown();
    }
    // Gives nullptr for a missing object or one without a button, which click turns into a
    // readable failure.
    static OruButton* button(const std::string& path) {
        eng::Object* o = eng::Object::find(path);
        return o ? o->getComponent<OruButton>() : nullptr;
    }
    // What the event system does for a pointer pressed and released over the button.
    static void click(const std::string& path) {
        OruButton* b = button(path);
        ASSERT_TRUE(b) << path;
        // Down comes before click, as with a real pointer. The recorded events show them as
        // buttonDown followed by buttonUp.
        b->onPointerDown({});
        b->onPointerClick({});
    }
    // The active flag belongs to the object, not to the component, so a button can be loaded
    // switched off.
    static Json buttonObject(const std::string& name, Json fields, bool active = true) {
        fields["type"] = "OruButton";
        return {{"name", name}, {"active", active}, {"components", {fields}}};
    }
    // A scene object by name, active or not.
    static eng::Object* anyObject(const std::string& name) {
        for (eng::Object* o : eng::Engine::get().sceneObjects())
            if (o->name() == name) return o;
        // Records a failure and carries on. Callers that dereference the result still depend on
        // the name being in the scene.
        ADD_FAILURE() << "no object " << name;
        return nullptr;
    }
    // Reads the object's own flag, not that of its parents. A missing name counts as inactive, but
    // the failure recorded by anyObject still fails the test.
    static bool active(const std::string& name) {
        eng::Object* o = anyObject(name);
        return o && o->activeSelf();
    }
};

// The match is one-way: a button reacts when the released name contains its own. Releasing XY
// therefore acts X and XY, and releasing X acts X alone. One button gives its type by name and the
// other by number, so both forms are loaded.
TEST_F(OruButtons, AReleaseActsEveryButtonWhoseNameItContains) {
    load(Json::array({
        buttonObject("X", {{"SelectedButtonType", "TargetActiveDeactiveParent"},
                           {"ObjectToActivate", "ShownByX"},
                           {"ObjectToDeActivate", "HiddenByX"}}),
        buttonObject("XY", {{"SelectedButtonType", 2}, {"ObjectToActivate", "ShownByXY"}}),
        {{"name", "ShownByX"}, {"active", false}},
        {{"name", "HiddenByX"}},
        {{"name", "ShownByXY"}, {"active", false}},
    }));
    click("XY");
    frames(1);
    EXPECT_TRUE(active("ShownByX")) << "XY contains X";
    EXPECT_FALSE(active("HiddenByX"));
    EXPECT_TRUE(active("ShownByXY"));

    // Both targets are hidden again, so that what the second click shows cannot be left over from
    // the first.
    eng::Object::find("ShownByX")->setActive(false);
    eng::Object::find("ShownByXY")->setActive(false);
    click("X");
    frames(1);
    EXPECT_TRUE(active("ShownByX"));
    EXPECT_FALSE(active("ShownByXY")) << "X does not contain XY";
}

// The button is tried in two ways: by its own pointer methods, which must raise nothing, and by a
// release event that carries its name, which must not show the target.
TEST_F(OruButtons, AnInactiveButtonNeitherRaisesThePressEventsNorReacts) {
    load(Json::array({
        buttonObject("Off",
                     {{"SelectedButtonType", "TargetActiveOnly"}, {"ObjectToActivate", "Shown"}},
                     false),
        buttonObject("On", {{"SelectedButtonType", "EventGenerator"}}),
        {{"name", "Shown"}, {"active", false}},
    }));
    recordBus(&heard);
    // Fetched through anyObject, which walks the whole scene and so also reaches a button that is
    // switched off.
    OruButton* off = anyObject("Off")->getComponent<OruButton>();
    off->onPointerDown({});
    off->onPointerClick({});
    game::OruButtonEvents::buttonUp.Raise("Off");  // a release elsewhere that names it
    frames(1);
    EXPECT_EQ(heard, (V{"buttonUp:Off"})) << "only the raise of the test itself";
    EXPECT_FALSE(active("Shown"));
}

// The expected lists also fix the order: both press events, the click sound, the button's own
// action and then the pulse. With canVibrate false the click sound drops out together with the
// pulse.
TEST_F(OruButtons, TheReactionPlaysClickFirstAndEndsWithAPulseUnlessItMayNotVibrate) {
    struct Case {
        bool canVibrate;
        V expected;
    };
    const std::vector<Case> cases = {
        {true,
         {"buttonDown:Go", "buttonUp:Go", "PlaySingleShotSound:Click", "OruActionCall:Hello",
          "pulse:5"}},
        {false, {"buttonDown:Go", "buttonUp:Go", "OruActionCall:Hello"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.canVibrate);
        // The list is shared by both rounds, so it must be empty before the second one is
        // compared.
        heard.clear();
        load(Json::array({buttonObject("Go", {{"SelectedButtonType", "OruActionScriptCall"},
                                              {"oruActionScriptIDName", "Hello"},
                                              {"canVibrate", c.canVibrate}})}));
        recordBus(&heard);
        click("Go");
        frames(1);
        EXPECT_EQ(heard, c.expected);
        engine.destroyAll();
        // Removes the handlers of the first Go. Otherwise the second round could be answered by a
        // button that no longer exists.
        game::OruEvents::Reset();
        stopRecordingBus();
    }
}

// The time scale has to change in both rounds. The volume follows only when a SoundController is
// in the scene; without one it stays at 1.
TEST_F(OruButtons, PauseAndResumeSetTheTimeScaleWithOrWithoutASoundController) {
    for (bool withController : {true, false}) {
        SCOPED_TRACE(withController);
        Json objects = Json::array({
            buttonObject("Pause", {{"SelectedButtonType", "GamePaused"}}),
            buttonObject("Resume", {{"SelectedButtonType", "Gameresumed"}}),
        });
        if (withController)
            objects.push_back(
                {{"name", "Sounds"}, {"components", {{{"type", "SoundController"}}}}});
        load(objects);
        click("Pause");
        frames(1);
        EXPECT_EQ(eng::Time::timeScale(), 0.f);
        EXPECT_EQ(eng::AudioListener::volume(), withController ? 0.f : 1.f);
        // Pressed while the time scale is 0. If the reaction waited on game time even without a
        // delay, the game could not be resumed.
        click("Resume");
        frames(1);
        EXPECT_EQ(eng::Time::timeScale(), 1.f) << "the reaction runs although time stood still";
        EXPECT_EQ(eng::AudioListener::volume(), 1.f);
        engine.destroyAll();
        game::OruEvents::Reset();
    }
}

// The 0.5 s delay is 25 frames of running game time. The test spends 20 frames, then 50 paused
// ones that must not count, then 6 more, which makes 26.
TEST_F(OruButtons, ReactsDelayInActionSecondsOfGameTimeAfterTheRelease) {
    load(Json::array({
        buttonObject("Later", {{"SelectedButtonType", "TargetActiveOnly"},
                               {"ObjectToActivate", "Shown"},
                               {"DelayInAction", 0.5}}),
        {{"name", "Shown"}, {"active", false}},
    }));
    click("Later");
    frames(20);  // 0.4 s
    EXPECT_FALSE(active("Shown"));
    eng::Time::setTimeScale(0);
    frames(50);
    EXPECT_FALSE(active("Shown")) << "a paused game does not count towards the delay";
    eng::Time::setTimeScale(1);
    frames(6);  // 0.52 s of game time
    EXPECT_TRUE(active("Shown"));
}

// A submit comes without pointer events, so it has to lead to the same reaction by itself.
TEST_F(OruButtons, ASubmitLogsTheNameAndActsAsItsRelease) {
    load(Json::array({
        buttonObject("Enter",
                     {{"SelectedButtonType", "TargetActiveOnly"}, {"ObjectToActivate", "Shown"}}),
        {{"name", "Shown"}, {"active", false}},
    }));
    button("Enter")->onSubmit();
    frames(1);
    EXPECT_TRUE(eng::Log::contains("Enter"));
    EXPECT_TRUE(active("Shown"));
}

// stringValue is the key and levelToLoad the text to store. The integer type accepts spaces and a
// sign around a whole number; 4x2 and a number beyond 32 bits are logged and leave the key unset.
TEST_F(OruButtons, StoresTextAndWholeNumbersUnderTheirKey) {
    struct Case {
        const char* type;
        const char* text;
        std::optional<int> storedInt;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"SetPlayerPrefence", "ForestLevel_2", std::nullopt, "pasing value ForestLevel_2"},
        {"SetPlayerPrefenceInt", "42", 42, nullptr},
        {"SetPlayerPrefenceInt", " -7 ", -7, nullptr},
        {"SetPlayerPrefenceInt", "4x2", std::nullopt, "'4x2' is not a whole number"},
        {"SetPlayerPrefenceInt", "", std::nullopt, "'' is not a whole number"},
        {"SetPlayerPrefenceInt", "99999999999", std::nullopt, "is not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " '" + c.text + "'");
        // Rows share the key Slot, so a value from the row before would hide that nothing was
        // stored.
        eng::PlayerPrefs::DeleteAll();
        eng::Log::clear();
        load(Json::array({buttonObject(
            "Store",
            {{"SelectedButtonType", c.type}, {"stringValue", "Slot"}, {"levelToLoad", c.text}})}));
        click("Store");
        frames(1);
        if (std::string(c.type) == "SetPlayerPrefence") {
            // The fallback differs from the stored text, so a missing key cannot pass as a stored
            // value. The number below uses 1234 in the same way.
            EXPECT_EQ(eng::PlayerPrefs::GetString("Slot", "unset"), c.text);
        } else if (c.storedInt) {
            EXPECT_EQ(eng::PlayerPrefs::GetInt("Slot", 1234), *c.storedInt);
        } else {
            EXPECT_FALSE(eng::PlayerPrefs::HasKey("Slot")) << "nothing stored";
        }
        if (c.logged) EXPECT_TRUE(eng::Log::contains(c.logged));
        engine.destroyAll();
    }
    // Read from a button built without a scene, so this is the field's own default and not a
    // loaded value.
    EXPECT_EQ(OruButton().stringValue, "PlayerIndex") << "the default key";
}

// The reference gives an object and a type. Clicker stands first on the panel, so a lookup that
// ignored the type would switch the wrong component.
TEST_F(OruButtons, EnablesAndDisablesTheBehaviourItNamesByType) {
    load(Json::array({
        buttonObject("Off", {{"SelectedButtonType", "ScriptDisable"},
                             {"behaviour", {{"object", "Panel"}, {"type", "Listener"}}}}),
        buttonObject("On", {{"SelectedButtonType", "ScriptActive"},
                            {"behaviour", {{"object", "Panel"}, {"type", "Listener"}}}}),
        {{"name", "Panel"}, {"components", {{{"type", "Clicker"}}, {{"type", "Listener"}}}}},
    }));
    eng::Object* panel = eng::Object::find("Panel");
    click("Off");
    frames(1);
    EXPECT_FALSE(panel->getComponent<Listener>()->enabled());
    EXPECT_TRUE(panel->getComponent<Clicker>()->enabled()) << "the first behaviour is untouched";
    click("On");
    frames(1);
    EXPECT_TRUE(panel->getComponent<Listener>()->enabled());
}

// The errors are expected from loading alone, before any press. Fine names itself as its target
// and Plain has a type that needs no reference, so neither may appear.
TEST_F(OruButtons, EditorChecksNameTheButtonAndTheMissingReference) {
    load(Json::array({
        buttonObject("Both", {{"SelectedButtonType", "TargetActiveDeactiveParent"}}),
        buttonObject("Only", {{"SelectedButtonType", "TargetActiveOnly"}}),
        buttonObject("Enable", {{"SelectedButtonType", "ScriptActive"}}),
        buttonObject("Disable", {{"SelectedButtonType", "ScriptDisable"}}),
        buttonObject("Fine",
                     {{"SelectedButtonType", "TargetActiveOnly"}, {"ObjectToActivate", "Fine"}}),
        buttonObject("Plain", {{"SelectedButtonType", "LoadLevel"}}),
    }));
    V errors;
    // Keeps error entries alone, in the order they were logged, which is the order of the buttons
    // in the scene.
    for (auto& e : eng::Log::entries())
        if (e.level == eng::LogLevel::Error) errors.push_back(e.text);
    EXPECT_EQ(errors, (V{"Both plz give reference to ObjectToActivate variable",
                         "Only plz give reference to ObjectToActivate variable",
                         "Enable plz give reference to behaviour variable",
                         "Disable plz give reference to behaviour variable"}));
    // Pressed anyway, they do nothing but the click.
    recordBus(&heard);
    click("Both");
    // Both buttons are released before a frame runs. That is why the four press events come first
    // and the two pairs of click and pulse follow.
    click("Enable");
    frames(1);
    EXPECT_EQ(heard,
              (V{"buttonDown:Both", "buttonUp:Both", "buttonDown:Enable", "buttonUp:Enable",
                 "PlaySingleShotSound:Click", "pulse:5", "PlaySingleShotSound:Click", "pulse:5"}));
}

}  // namespace
}  // namespace tbtest
