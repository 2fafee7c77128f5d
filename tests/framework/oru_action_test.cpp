// Scripted actions: exact script-call names, contact filters and the target they leave, the
// frames of isLocal, delays, an action whose object goes while a run waits, whole numbers
// typed as text, values that are not numbers, and the editor check.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/physics/collider.h"
#include "framework/oru_action.h"
#include "tests/framework/framework_fixture.h"

namespace tbtest {
namespace {

using eng::Json;
using eng::Vec3;
using game::OruAction;
using V = std::vector<std::string>;

// Loads small JSON scenes with scripted actions, fires their triggers and checks the effect on
// objects or on the recorded event bus. A script call without a delay has done its work when the
// raise returns, so those tests check at once; delayed actions need frames to pass. Contact tests
// call the listener methods directly instead of simulating physics. Tests that load several scenes
// in a loop destroy the objects and reset the events after each round, so that earlier actions do
// not answer later calls.
class OruActions : public FrameworkTest {
  protected:
    // Builds the scene entry for an object with one action. The fields come in by value, so adding
    // the type does not alter the caller's JSON, and fields left out keep the action's defaults.
    static Json actionObject(const std::string& name, Json fields, Json children = Json::array()) {
        fields["type"] = "OruAction";
        return {{"name", name}, {"components", {fields}}, {"children", children}};
    }
    // Gives nullptr both for a missing object and for one without an action, so a caller that
    // dereferences the result relies on the scene it has just loaded.
    static OruAction* action(const std::string& path) {
        eng::Object* o = eng::Object::find(path);
        return o ? o->getComponent<OruAction>() : nullptr;
    }
    static void call(const std::string& name) { game::OruEvents::OruActionCall.Raise(name); }
    // Compares per component with a tolerance, because turns of 90 degrees leave small float
    // errors that an exact comparison would reject.
    static void expectNear(Vec3 a, Vec3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }
};

// Longer text and the other letter case must both miss, so the four calls yield a single sound.
TEST_F(OruActions, AScriptCallRunsOnlyOnItsExactName) {
    load(Json::array({actionObject("Act", {{"SelectionState", "ScriptCall"},
                                           {"ScriptName", "D"},
                                           {"selectedTask", "PlaySingleShotSound"},
                                           {"value", "Coin"}})}));
    // Recording starts after the load, so the recorder subscribes behind the action. That order
    // explains why the sound is listed before the call that caused it.
    recordBus(&heard);
    for (const char* name : {"D more", "d", "", "D"}) call(name);
    // The action hears each call before the recorder does.
    EXPECT_EQ(heard, (V{"OruActionCall:D more", "OruActionCall:d",
                        "OruActionCall:", "PlaySingleShotSound:Coin", "OruActionCall:D"}));
}

TEST_F(OruActions, AnAcceptedContactSetsTheTargetWhateverTheTrigger) {
    // The contacts arrive as the physics world delivers them; the action's filters and target
    // finding are what is tested here.
    load(Json::array({
        actionObject("Gate", {{"SelectionState", "OnTriggerEnter"},
                              {"SelectedObject", "SpecifiedTag"},
                              {"otherObjectName", "Play"},
                              {"findMethod", "byTriggered"},
                              {"selectedTask", "Deactivate"}}),
        actionObject("Self", {{"SelectionState", "OnTriggerEnter"},
                              {"findMethod", "thisObject"},
                              {"selectedTask", "Deactivate"}}),
        actionObject("Leave", {{"SelectionState", "OnTriggerEnter"},
                               {"SelectedObject", "SpecifiedName"},
                               {"otherObjectName", "Bik"},
                               {"findMethod", "byTriggered"},
                               {"selectedTask", "SetScale"},
                               {"Scale", {2, 2, 2}}}),
        {{"name", "Bike"}, {"tag", "Player"}, {"components", {{{"type", "BoxCollider"}}}}},
        {{"name", "Crate"}, {"tag", "Untagged"}, {"components", {{{"type", "BoxCollider"}}}}},
    }));
    eng::Object* bike = eng::Object::find("Bike");
    eng::Object* crate = eng::Object::find("Crate");
    // Delivers a trigger contact through the ContactListener interface. The assertion leaves just
    // this lambda when the action is missing, which still prevents the null call on the next line.
    auto enter = [](const std::string& who, eng::Object* other) {
        eng::ContactListener* b = action(who);
        ASSERT_TRUE(b) << who;
        b->onTriggerEnter(*other->getComponent<eng::Collider>());
    };

    enter("Gate", crate);
    EXPECT_TRUE(crate->activeSelf()) << "the filter wants a tag that contains Play";
    // A contact the filter rejects must leave the target empty, otherwise a later run could act on
    // the wrong object.
    EXPECT_FALSE(action("Gate")->Target);
    // The tag Player contains Play, so this contact is accepted and the bike becomes the target.
    enter("Gate", bike);
    EXPECT_FALSE(bike->activeSelf()) << "byTriggered acts on the object that entered";
    // Switched on again because the following checks need to see whether the bike stays active.
    bike->setActive(true);

    // Fetched before the contact, so the check afterwards needs no lookup of an object that has
    // become inactive.
    eng::Object* self = &action("Self")->gameObject();
    enter("Self", bike);
    EXPECT_TRUE(bike->activeSelf());
    EXPECT_FALSE(self->activeSelf()) << "thisObject acts on the action's own object";

    // Crate does not contain Bik, so its scale stays at 1. Bike does, and is scaled to 2 below.
    enter("Leave", crate);
    EXPECT_EQ(crate->transform().localScale(), (Vec3{1, 1, 1})) << "name filter: Crate";
    enter("Leave", bike);
    EXPECT_EQ(bike->transform().localScale(), (Vec3{2, 2, 2}));
}

// The filter text Wheel occurs in FrontWheel but not in Bike, so the contact passes only if the
// filter reads the collider's object and not the body's.
TEST_F(OruActions, ACollisionFiltersOnTheColliderAndTargetsTheBody) {
    load(Json::array({
        actionObject("Wall", {{"SelectionState", "OnCollisionExit"},
                              {"SelectedObject", "SpecifiedName"},
                              {"otherObjectName", "Wheel"},
                              {"findMethod", "byCollision"},
                              {"selectedTask", "Deactivate"}}),
        {{"name", "Bike"},
         {"components", {{{"type", "Rigidbody"}}}},
         {"children", {{{"name", "FrontWheel"}, {"components", {{{"type", "SphereCollider"}}}}}}}},
    }));
    eng::Object* bike = eng::Object::find("Bike");
    eng::Object* wheel = eng::Object::find("Bike/FrontWheel");
    // Filled in by hand: the collider and gameObject are the wheel, while the transform belongs to
    // the parent with the rigidbody. The differing objects show which field the filter and the
    // target each use.
    eng::Collision c;
    c.collider = wheel->getComponent<eng::Collider>();
    c.gameObject = wheel;
    c.transform = &bike->transform();
    eng::ContactListener* wall = action("Wall");
    // The action is set to OnCollisionExit, so the begin stores the target without running the
    // task. The exit that follows deactivates the bike.
    wall->onCollisionEnter(c);
    EXPECT_EQ(action("Wall")->Target.get(), bike) << "every accepted contact sets the target";
    EXPECT_TRUE(bike->activeSelf()) << "a begin is not an end";
    wall->onCollisionExit(c);
    EXPECT_FALSE(bike->activeSelf());
}

// The flag works against its name: false reads the vector in the parent's frame and true in world
// axes. Both resulting positions are checked, as one alone would not tell the frames apart.
TEST_F(OruActions, IsLocalFalseWorksInTheParentsFrameAndTrueInTheWorld) {
    struct Case {
        const char* task;
        bool isLocal;
        Vec3 localPosition;  // of the child after the task
        Vec3 worldPosition;
    };
    // Parent at (10, 0, 0), turned 90 degrees about y: local +x points along world -z.
    const std::vector<Case> cases = {
        {"SetPosition", false, {1, 2, 3}, {13, 2, -1}},
        {"SetPosition", true, {-3, 2, -9}, {1, 2, 3}},
        {"Translate", false, {1, 2, 3}, {13, 2, -1}},  // own frame = parent's here
        {"Translate", true, {-3, 2, 1}, {11, 2, 3}},   // world axes
        {"SetTransfrom", false, {1, 2, 3}, {13, 2, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.task) + (c.isLocal ? " world" : " local"));
        load(Json::array({{{"name", "Parent"},
                           {"position", {10, 0, 0}},
                           {"rotation", {0, 90, 0}},
                           {"children",
                            {actionObject("Child", {{"SelectionState", "ScriptCall"},
                                                    {"ScriptName", "Go"},
                                                    {"selectedTask", c.task},
                                                    {"isLocal", c.isLocal},
                                                    {"position", {1, 2, 3}},
                                                    {"Scale", {1, 1, 1}}})}}}}));
        call("Go");
        eng::Transform& t = eng::Object::find("Parent/Child")->transform();
        expectNear(t.localPosition(), c.localPosition);
        expectNear(t.position(), c.worldPosition);
        // The next round uses the same names and the same script call, so the old child must be
        // gone before Parent/Child is looked up again.
        engine.destroyAll();
        // Drops the subscriptions too, so that the next Go reaches just the newly loaded action.
        game::OruEvents::Reset();
    }
}

// The parent's yaw of 90 degrees separates the frames: a local yaw of 30 is 120 in the world,
// while a world yaw of 30 is -60 under the parent.
TEST_F(OruActions, RotationsFollowTheSameFrames) {
    load(Json::array({{{"name", "Parent"},
                       {"rotation", {0, 90, 0}},
                       {"children",
                        {actionObject("Local", {{"SelectionState", "ScriptCall"},
                                                {"ScriptName", "Local"},
                                                {"selectedTask", "SetRotation"},
                                                {"rotation", {0, 30, 0}}}),
                         actionObject("World", {{"SelectionState", "ScriptCall"},
                                                {"ScriptName", "World"},
                                                {"selectedTask", "SetRotation"},
                                                {"isLocal", true},
                                                {"rotation", {0, 30, 0}}}),
                         actionObject("Turn", {{"SelectionState", "ScriptCall"},
                                               {"ScriptName", "Turn"},
                                               {"selectedTask", "Rotate"},
                                               {"rotation", {0, 0, 90}}})}}}}));
    // The three actions answer different names, so each call turns one child and leaves its
    // siblings alone.
    call("Local");
    call("World");
    call("Turn");
    expectNear(eng::Object::find("Parent/Local")->transform().localEulerAngles(), {0, 30, 0});
    expectNear(eng::Object::find("Parent/World")->transform().eulerAngles(), {0, 30, 0});
    // Own frame: turned about its own z after the parent's yaw, so its forward stays +x.
    expectNear(eng::Object::find("Parent/Turn")->transform().forward(), {1, 0, 0});
    // The turn about z takes the child's up from +y to its parent's -x, and the parent's yaw
    // carries -x to world +z.
    expectNear(eng::Object::find("Parent/Turn")->transform().up(), {0, 0, 1});
}

// The action names no trigger and relies on the default, which starts it when its object is
// enabled. The delay of 0.5 s is 25 frames, so the checks stand on both sides of it, at 20 and 26
// frames.
TEST_F(OruActions, ADelayedActionRunsItsDelayAfterTheTrigger) {
    load(Json::array({
        actionObject("Later", {{"DelayInAction", 0.5},
                               {"findMethod", "byName"},
                               {"value", "Lamp"},
                               {"selectedTask", "Deactivate"}}),
        {{"name", "Lamp"}},
    }));
    // The pointer is kept from the start, so the last check does not have to find an object that
    // is switched off by then.
    eng::Object* lamp = eng::Object::find("Lamp");
    frames(20);  // 0.4 s after it was enabled
    EXPECT_TRUE(lamp->activeSelf());
    frames(6);
    EXPECT_FALSE(lamp->activeSelf()) << "half a second after the object was enabled";
}

// One Go starts three waiting runs: Doomed for 0.3 s, Suicide and Twice for 0.1 s. Twice is the
// control: its sound proves that delayed runs do play, so the absence of Late comes from the
// destroyed object.
TEST_F(OruActions, AnActionWhoseObjectGoesWhileARunWaitsNeverRuns) {
    load(Json::array({
        actionObject("Doomed", {{"SelectionState", "ScriptCall"},
                                {"ScriptName", "Go"},
                                {"DelayInAction", 0.3},
                                {"selectedTask", "PlaySingleShotSound"},
                                {"value", "Late"}}),
        actionObject("Killer", {{"SelectionState", "ScriptCall"},
                                {"ScriptName", "Kill"},
                                {"findMethod", "byName"},
                                {"value", "Doomed"},
                                {"selectedTask", "DestroyTarget"}}),
        actionObject("Suicide", {{"SelectionState", "ScriptCall"},
                                 {"ScriptName", "Go"},
                                 {"DelayInAction", 0.1},
                                 {"selectedTask", "DestroyThisObject"}}),
        actionObject("Twice", {{"SelectionState", "ScriptCall"},
                               {"ScriptName", "Go"},
                               {"DelayInAction", 0.1},
                               {"selectedTask", "PlaySingleShotSound"},
                               {"value", "Twice"}}),
    }));
    recordBus(&heard);
    call("Go");
    // Just 0.04 s pass, so Doomed is still waiting when it is destroyed.
    frames(2);
    call("Kill");  // Doomed goes at the end of the next frame, its run still waiting
    // Brings the time since Go to 0.44 s. A run that had outlived its object would have been heard
    // by now.
    frames(20);    // past the 0.3 s it waited for
    EXPECT_EQ(eng::Object::find("Doomed"), nullptr);
    // The task removes the object that is running it, which must not disturb the other runs of the
    // same call.
    EXPECT_EQ(eng::Object::find("Suicide"), nullptr) << "it destroyed its own object";
    EXPECT_EQ(heard, (V{"OruActionCall:Go", "OruActionCall:Kill", "PlaySingleShotSound:Twice"}))
        << "the waiting run of the destroyed action never played 'Late'";
}

// The text must be a whole number from end to end, apart from spaces around it and one sign. 12abc
// and 2.5 are therefore dropped instead of being cut to 12 and 2, and 99999999999 is dropped
// because it exceeds the largest 32-bit int, 2147483647.
TEST_F(OruActions, WholeNumbersTypedAsTextAreRaisedOrLoggedAndDropped) {
    struct Case {
        const char* value;
        const char* raised;  // nullptr: nothing raised, a line logged
    };
    const std::vector<Case> cases = {
        {"250", "AddCoins:250"}, {"+7", "AddCoins:7"}, {" -3 ", "AddCoins:-3"},  {"2.5", nullptr},
        {"", nullptr},           {"12abc", nullptr},   {"99999999999", nullptr}, {"+-1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.value + "'");
        for (const char* task : {"AddCoins", "AddScore"}) {
            // The list and the log are both emptied per round, since a line left from an earlier
            // case would satisfy the log check wrongly.
            heard.clear();
            eng::Log::clear();
            load(Json::array({actionObject("Pay", {{"SelectionState", "ScriptCall"},
                                                   {"ScriptName", "Pay"},
                                                   {"selectedTask", task},
                                                   {"value", c.value}})}));
            recordBus(&heard);
            call("Pay");
            V expected;
            if (c.raised) {
                std::string line = c.raised;
                // The table is written for AddCoins. Keeping the text from the colon on and
                // putting the task in front turns AddCoins:250 into AddScore:250 for the second
                // task.
                expected.push_back(task + line.substr(line.find(':')));
            }
            expected.push_back("OruActionCall:Pay");  // the recorder hears the call last
            EXPECT_EQ(heard, expected) << task;
            // Compares two truth values, so the test fails both when a bad number is not reported
            // and when a good one is.
            EXPECT_EQ(
                eng::Log::contains("is not a whole number; " + std::string(task) + " does nothing"),
                c.raised == nullptr);
            engine.destroyAll();
            game::OruEvents::Reset();
            // Ends this round's recording, as the next round calls recordBus again after its own
            // load.
            stopRecordingBus();
        }
    }
}

// Covers the position, rotation and scale tasks with values that are not finite. In each case the
// transform must keep what it had, rather than take over the valid components.
TEST_F(OruActions, AValueThatIsNotANumberNeverReachesTheTransform) {
    load(Json::array({
        actionObject("Move", {{"SelectionState", "ScriptCall"},
                              {"ScriptName", "Go"},
                              {"selectedTask", "Translate"},
                              {"isLocal", true}}),
        {{"name", "Flat"},
         {"scale", {0, 1, 1}},
         {"children",
          {actionObject("Inside", {{"SelectionState", "ScriptCall"},
                                   {"ScriptName", "Go"},
                                   {"selectedTask", "SetPosition"},
                                   {"isLocal", true},
                                   {"position", {1, 0, 0}}})}}},
    }));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    OruAction* move = action("Move");
    eng::Transform& t = move->transform();
    t.setLocalPosition({1, 2, 3});
    // The fields are set in code, since JSON has no way to write NaN or infinity. A starting
    // position of (1, 2, 3) shows an unwanted write, which zero might hide.
    for (Vec3 bad : {Vec3{nan, 0, 0}, Vec3{0, inf, 0}}) {
        move->position = bad;
        call("Go");
        EXPECT_EQ(t.localPosition(), (Vec3{1, 2, 3}));
    }
    // The same action is given another task in place, so the trigger and the object stay the same
    // and just the written value differs.
    move->selectedTask = game::TaskType::Rotate;
    move->rotation = {0, nan, 0};
    call("Go");
    // The object was not turned before, so an unchanged rotation is the identity.
    EXPECT_EQ(t.localRotation(), eng::Quat::identity());
    move->selectedTask = game::TaskType::SetScale;
    move->Scale = {1, nan, 1};
    call("Go");
    EXPECT_EQ(t.localScale(), (Vec3{1, 1, 1}));
    EXPECT_TRUE(eng::Log::contains("would give a value that is not a number"));

    // A world position under a parent squashed flat has no local position.
    eng::Transform& inside = eng::Object::find("Flat/Inside")->transform();
    // The parent's x scale is 0, so finding a local x for world x = 1 would mean dividing by zero.
    // The child heard each Go above and must still be at its start.
    EXPECT_EQ(inside.localPosition(), (Vec3{0, 0, 0}));
}

// An action that answers a name and raises the same name would trigger itself without end. Loop
// meets both conditions; Relay raises the name but starts on enable, so its name is kept.
TEST_F(OruActions, AnActionCannotAnswerAndRaiseTheSameScriptCall) {
    load(Json::array({
        actionObject("Loop", {{"SelectionState", "ScriptCall"},
                              {"ScriptName", "Again"},
                              {"selectedTask", "OruActionScriptCall"}}),
        actionObject("Relay", {{"SelectionState", "OnEnable"},
                               {"ScriptName", "Again"},
                               {"selectedTask", "OruActionScriptCall"}}),
    }));
    // The check has already run during the load and has replaced the name, so Loop no longer
    // answers Again.
    EXPECT_EQ(action("Loop")->ScriptName, "Dual Script Call Wont Work");
    EXPECT_EQ(action("Relay")->ScriptName, "Again") << "only a script call that calls itself";
    EXPECT_TRUE(eng::Log::contains("Loop: OruAction.ScriptName 'Again'"));
    // Recording begins after Relay has had its turn on enable, so the list below holds just the
    // call made by the test.
    recordBus(&heard);
    call("Again");
    EXPECT_EQ(heard, (V{"OruActionCall:Again"})) << "no endless loop";
}

// Send reaches the components of the target alone, while a broadcast also goes down to its
// children. Sub has no Menus tag, so its entry can only come from that descent.
TEST_F(OruActions, SendsAndBroadcastsOperationsByName) {
    load(Json::array({
        actionObject("Send", {{"SelectionState", "ScriptCall"},
                              {"ScriptName", "Send"},
                              {"findMethod", "byName"},
                              {"value", "Menu"},
                              {"selectedTask", "SendMessage"},
                              {"functionName", "ShowLeaderBoard"}}),
        actionObject("Cast", {{"SelectionState", "ScriptCall"},
                              {"ScriptName", "Cast"},
                              {"findMethod", "byTag"},
                              {"value", "Menus"},
                              {"selectedTask", "BroadCastMessage"},
                              {"functionName", "ShowLeaderBoard"}}),
        {{"name", "Menu"},
         {"tag", "Menus"},
         {"components", {{{"type", "Oru"}}, {{"type", "Listener"}}}},
         {"children", {{{"name", "Sub"}, {"components", {{{"type", "Oru"}}}}}}}},
    }));
    recordBus(&heard);
    call("Send");
    // No action answers this name. It leaves a marker in the list that separates the results of
    // Send from those of Cast.
    call("Nothing");
    call("Cast");
    EXPECT_EQ(heard, (V{"displayLeaderBoard:", "OruActionCall:Send", "OruActionCall:Nothing",
                        "displayLeaderBoard:", "displayLeaderBoard:", "OruActionCall:Cast"}))
        << "one call on Menu's Oru, then Menu's and Sub's; Listener has no such operation";
}

}  // namespace
}  // namespace tbtest
