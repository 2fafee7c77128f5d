#pragma once
// A scripted action for scene authors: placed on any object, it waits for its trigger
// (SelectionState: enabled, disabled, a trigger volume entered or left, a collision begun or
// ended, or OruActionCall raised with exactly its ScriptName) and then, after DelayInAction
// seconds of game time, runs one task (selectedTask) on a target found by findMethod, or the
// callback list ZentoAction.
//
// Contacts are filtered by SelectedObject (anyone, or a name or tag that contains
// otherObjectName); every accepted contact makes the other party the Target, whatever the
// trigger, so byTriggered and byCollision act on the last one.
//
// In a scene file:
//   {"type": "OruAction", "SelectionState": "OnTriggerEnter", "SelectedObject": "SpecifiedTag",
//    "otherObjectName": "Player", "selectedTask": "PlaySingleShotSound", "value": "Coin"}
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/physics/contact_listener.h"
#include "engine/scene/callback_list.h"
#include "engine/scene/enum_names.h"
#include "engine/scene/registry.h"
#include "framework/bus_event.h"

namespace game {

// When an action runs. Scenes store these numbers.
enum class ActionState {
    OnEnable = 0,
    OnDisable = 1,
    OnTriggerEnter = 2,
    OnTriggerExit = 3,
    OnCollisionEnter = 4,
    OnCollisionExit = 5,
    ScriptCall = 6,  // OruActionCall raised with exactly ScriptName
};
TB_ENUM_NAMES(ActionState, {0, "OnEnable"}, {1, "OnDisable"}, {2, "OnTriggerEnter"},
              {3, "OnTriggerExit"}, {4, "OnCollisionEnter"}, {5, "OnCollisionExit"},
              {6, "ScriptCall"})

// What runs: the task, or the callback list.
enum class ActionType { GameEvents = 0, ZentoEvents = 1 };
TB_ENUM_NAMES(ActionType, {0, "GameEvents"}, {1, "ZentoEvents"})

// Which other party of a contact counts.
enum class OtherObject {
    AnyOne = 0,
    SpecifiedName = 1,  // its object's name contains otherObjectName
    SpecifiedTag = 2,   // its object's tag contains otherObjectName
};
TB_ENUM_NAMES(OtherObject, {0, "AnyOne"}, {1, "SpecifiedName"}, {2, "SpecifiedTag"})

// How the task's target is found, just before the task runs.
enum class TargetFindMedhtod {
    thisObject = 0,   // the action's own object
    byCollision = 1,  // the last accepted contact's object
    byTriggered = 2,  // the same
    byTag = 3,        // an active object tagged `value`
    byName = 4,       // the active object named `value`
};
TB_ENUM_NAMES(TargetFindMedhtod, {0, "thisObject"}, {1, "byCollision"}, {2, "byTriggered"},
              {3, "byTag"}, {4, "byName"})

enum class TaskType {
    Activate = 0,
    Deactivate = 1,
    SendMessage = 2,          // call the operation functionName on every behaviour of the target
    BroadCastMessage = 3,     // the same on the target and all its descendants
    OruActionScriptCall = 4,  // raise OruActionCall with ScriptName
    DestroyThisObject = 5,
    DestroyTarget = 6,
    PlaySingleShotSound = 7,  // raise PlaySingleShotSound with `value`
    PlayLoopSound = 8,
    StopLoopSound = 9,
    AddCoins = 10,  // raise AddCoins with `value` as a whole number
    AddScore = 11,
    SetPosition = 12,
    SetRotation = 13,
    SetScale = 14,
    SetTransfrom = 15,  // position, rotation, then scale
    Translate = 16,
    Rotate = 17,
};
TB_ENUM_NAMES(TaskType, {0, "Activate"}, {1, "Deactivate"}, {2, "SendMessage"},
              {3, "BroadCastMessage"}, {4, "OruActionScriptCall"}, {5, "DestroyThisObject"},
              {6, "DestroyTarget"}, {7, "PlaySingleShotSound"}, {8, "PlayLoopSound"},
              {9, "StopLoopSound"}, {10, "AddCoins"}, {11, "AddScore"}, {12, "SetPosition"},
              {13, "SetRotation"}, {14, "SetScale"}, {15, "SetTransfrom"}, {16, "Translate"},
              {17, "Rotate"})

class OruAction : public eng::Behaviour, public eng::ContactListener {
    TB_COMPONENT(OruAction, eng::Behaviour)
  public:
    // Found before each task that needs a target; the last accepted contact sets it too.
    eng::Ref<eng::Object> Target;
    ActionState SelectionState = ActionState::OnEnable;
    ActionType SelectionActionType = ActionType::GameEvents;
    OtherObject SelectedObject = OtherObject::AnyOne;
    std::string ScriptName = "Empty";
    TaskType selectedTask = TaskType::Activate;
    float DelayInAction = 0;
    TargetFindMedhtod findMethod = TargetFindMedhtod::thisObject;
    // The tag or name for byTag and byName, the sound name for tasks 7 to 9, the whole number
    // for tasks 10 and 11.
    std::string value;
    std::string functionName;     // the operation of tasks 2 and 3
    std::string otherObjectName;  // the filter text of SpecifiedName and SpecifiedTag
    eng::CallbackList ZentoAction;
    // false: set the local position and rotation and move and turn in the target's own frame;
    // true: the world position and rotation and the world axes. Scale is always local.
    bool isLocal = false;
    eng::Vec3 position;
    eng::Vec3 rotation;  // Euler angles, degrees
    eng::Vec3 Scale;

    // Runs now, or after DelayInAction seconds of game time.
    void ProcessAction();
    // Hears OruActionCall.
    void OnOruEvent(const Sender& sender, const EventArgs& e);

    static constexpr const char* kDualScriptCallName = "Dual Script Call Wont Work";

    static void reflect(eng::Reflector<OruAction>& r);

    // Contacts of the action's object (the physics system calls these).
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;
    void onCollisionEnter(const eng::Collision& collision) override;
    void onCollisionExit(const eng::Collision& collision) override;

  protected:
    void onEnable() override;
    void onDisable() override;
    // An action that answers a script call cannot call itself.
    void onValidate() override;

  private:
    void run();
    void OruEvent();
    void AssaginTarget();
    bool accepts(const eng::Object& other) const;
    void contact(eng::Object* filtered, eng::Object* target, ActionState kind);
    void raiseWholeNumber(BusEvent& event, const char* task);
    void transformTarget(eng::Object& target);
};

}  // namespace game
