/*
 * Turns a lifecycle call, a contact or a bus call into one task or one callback list. Each entry
 * point compares SelectionState with its own kind and goes on to ProcessAction, which reaches run
 * directly or through a delayed routine; run then picks OruEvent or ZentoAction. Contacts leave
 * their object in Target, and OruEvent resolves Target only when the task runs. A delayed task
 * therefore works with the target, value and other fields as they are after the wait, not as they
 * were at the trigger.
 */
#include "framework/oru_action.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "framework/oru_events.h"
#include "framework/oru_helper.h"
#include "framework/parse_int.h"

namespace game {

TB_REGISTER(OruAction)

void OruAction::reflect(eng::Reflector<OruAction>& r) {
    // Target is not listed, so a scene cannot preset it; contacts and AssaginTarget fill it at run
    // time. Calling ProcessAction as an operation skips the SelectionState check, so it runs the
    // action whatever its trigger is.
    r.field("SelectionState", &OruAction::SelectionState)
        .field("SelectionActionType", &OruAction::SelectionActionType)
        .field("SelectedObject", &OruAction::SelectedObject)
        .field("ScriptName", &OruAction::ScriptName)
        .field("selectedTask", &OruAction::selectedTask)
        .field("DelayInAction", &OruAction::DelayInAction)
        .field("findMethod", &OruAction::findMethod)
        .field("value", &OruAction::value)
        .field("functionName", &OruAction::functionName)
        .field("otherObjectName", &OruAction::otherObjectName)
        .field("ZentoAction", &OruAction::ZentoAction)
        .field("isLocal", &OruAction::isLocal)
        .field("position", &OruAction::position)
        .field("rotation", &OruAction::rotation)
        .field("Scale", &OruAction::Scale)
        .op("ProcessAction", &OruAction::ProcessAction);
}

void OruAction::onEnable() {
    if (SelectionState == ActionState::OnEnable) ProcessAction();
    OruEvents::OruActionCall.Subscribe(this, &OruAction::OnOruEvent);
}

void OruAction::onDisable() {
    if (SelectionState == ActionState::OnDisable) ProcessAction();
    OruEvents::OruActionCall.Unsubscribe(this, &OruAction::OnOruEvent);
}

void OruAction::OnOruEvent(const Sender& sender, const EventArgs&) {
    if (SelectionState != ActionState::ScriptCall) return;
    // Every action hears every call: a text sender is compared without a copy.
    const std::string* text = sender.text();
    // The whole text must match: a call of "Door1" does not wake an action whose ScriptName is
    // "Door". A sender that is not text is compared by its ToString form.
    if (text ? *text == ScriptName : sender.ToString() == ScriptName) ProcessAction();
}

void OruAction::ProcessAction() {
    // Only exactly 0 calls run before ProcessAction returns; any other delay goes through the
    // routine. Nothing here looks for a wait already under way, so with a delay of 2, triggers at
    // 0 and 0.5 seconds start two separate waits.
    if (DelayInAction == 0) {
        run();
        return;
    }
    // The wait belongs to this object: it stops when the object is switched off or destroyed.
    // The watch covers the rest: nothing runs for an action that is gone or about to go.
    eng::Ref<OruAction> self(this);
    startRoutine(OruHelper::waitThenCallback(DelayInAction, [self] {
        OruAction* a = self.get();
        if (a && !a->gameObject().isDestroyed()) a->run();
    }));
}

void OruAction::run() {
    if (SelectionActionType == ActionType::GameEvents)
        OruEvent();
    else if (SelectionActionType == ActionType::ZentoEvents)
        ZentoAction.invoke();
}

// The name and tag filters are case-sensitive substring tests: "Player" accepts "Player2" but not
// "player". An empty otherObjectName is found in every text, so it accepts every object.
bool OruAction::accepts(const eng::Object& other) const {
    switch (SelectedObject) {
        case OtherObject::AnyOne:
            return true;
        case OtherObject::SpecifiedName:
            return other.name().find(otherObjectName) != std::string::npos;
        case OtherObject::SpecifiedTag:
            return other.tag().find(otherObjectName) != std::string::npos;
    }
    return false;
}

// The filter looks at one object and Target may receive another, because a collision can involve a
// collider below its body. Target is stored before ProcessAction, since an undelayed task reads it
// within this same call. It is also stored when kind is not the awaited one: an action waiting for
// OnTriggerExit already has its Target after the enter.
void OruAction::contact(eng::Object* filtered, eng::Object* target, ActionState kind) {
    if (!filtered || !accepts(*filtered)) return;
    Target.reset(target);
    if (SelectionState == kind) ProcessAction();
}

void OruAction::onTriggerEnter(eng::Collider& other) {
    contact(&other.gameObject(), &other.gameObject(), ActionState::OnTriggerEnter);
}

void OruAction::onTriggerExit(eng::Collider& other) {
    contact(&other.gameObject(), &other.gameObject(), ActionState::OnTriggerExit);
}

namespace {
// The other party of a collision is its collider; the target is the other body's object.
eng::Object* colliderObject(const eng::Collision& c) {
    return c.collider ? &c.collider->gameObject() : c.gameObject;
}
// With a collider on "Hand" below a body on "Player", the filter tests "Hand" while the task acts
// on "Player". Without a body transform both are the same object.
eng::Object* bodyObject(const eng::Collision& c) {
    return c.transform ? &c.transform->gameObject() : colliderObject(c);
}
}  // namespace

void OruAction::onCollisionEnter(const eng::Collision& c) {
    contact(colliderObject(c), bodyObject(c), ActionState::OnCollisionEnter);
}

void OruAction::onCollisionExit(const eng::Collision& c) {
    contact(colliderObject(c), bodyObject(c), ActionState::OnCollisionExit);
}

// Every mode except the two contact ones overwrites Target, so a contact stored earlier is lost. A
// search that returns null leaves Target empty, and OruEvent then does nothing.
void OruAction::AssaginTarget() {
    switch (findMethod) {
        case TargetFindMedhtod::thisObject:
            Target.reset(&gameObject());
            break;
        case TargetFindMedhtod::byTag:
            Target.reset(eng::Object::findWithTag(value));
            break;
        case TargetFindMedhtod::byName:
            Target.reset(eng::Object::find(value));
            break;
        case TargetFindMedhtod::byCollision:
        case TargetFindMedhtod::byTriggered:
            break;  // the last accepted contact set it
    }
}

void OruAction::OruEvent() {
    using T = TaskType;
    const T task = selectedTask;
    // The range test relies on the transform tasks being numbered without gaps, from SetPosition
    // (12) to Rotate (17). A new task that uses the target must fall in that range or be named
    // here, or its case would receive a null pointer. Tasks outside this set skip the lookup and
    // leave Target as it was.
    const bool needsTarget = task == T::Activate || task == T::Deactivate ||
                             task == T::SendMessage || task == T::BroadCastMessage ||
                             task == T::DestroyTarget ||
                             (task >= T::SetPosition && task <= T::Rotate);
    eng::Object* target = nullptr;
    if (needsTarget) {
        AssaginTarget();
        target = Target.get();
        if (!target) return;
    }
    switch (task) {
        case T::Activate:
            target->setActive(true);
            break;
        case T::Deactivate:
            target->setActive(false);
            break;
        case T::SendMessage:
            target->sendMessage(functionName);
            break;
        case T::BroadCastMessage:
            target->broadcastMessage(functionName);
            break;
        case T::OruActionScriptCall:
            OruEvents::OruActionCall.Raise(ScriptName);
            break;
        case T::DestroyThisObject:
            eng::Object::destroy(&gameObject());
            break;
        case T::DestroyTarget:
            eng::Object::destroy(target);
            break;
        case T::PlaySingleShotSound:
            OruEvents::PlaySingleShotSound.Raise(value);
            break;
        case T::PlayLoopSound:
            OruEvents::PlayLoopSound.Raise(value);
            break;
        case T::StopLoopSound:
            OruEvents::StopLoopSound.Raise(value);
            break;
        case T::AddCoins:
            raiseWholeNumber(OruEvents::AddCoins, "AddCoins");
            break;
        case T::AddScore:
            raiseWholeNumber(OruEvents::AddScore, "AddScore");
            break;
        case T::SetPosition:
        case T::SetRotation:
        case T::SetScale:
        case T::SetTransfrom:
        case T::Translate:
        case T::Rotate:
            transformTarget(*target);
            break;
    }
}

// The event carries the parsed number, not the text: a value of "10" raises 10. When parsing fails
// nothing is raised, so listeners never see a made-up zero; task serves only to name the task in
// the warning.
void OruAction::raiseWholeNumber(BusEvent& event, const char* task) {
    auto number = ParseDecimalInt(value);
    if (!number) {
        eng::Log::warning(gameObject().path() + ": OruAction.value '" + value +
                          "' is not a whole number; " + task + " does nothing.");
        return;
    }
    event.Raise(*number);
}

namespace {
// Infinities are refused as well as NaN.
bool finite(eng::Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(eng::Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
}  // namespace

void OruAction::transformTarget(eng::Object& target) {
    eng::Transform& t = target.transform();
    // The local values are kept even for world tasks, because the undo below writes local values
    // back.
    const eng::Vec3 oldPosition = t.localPosition();
    const eng::Quat oldRotation = t.localRotation();
    const eng::Vec3 oldScale = t.localScale();
    const bool world = isLocal;  // the flag's sense is the opposite of its name
    auto setPosition = [&] {
        if (world)
            t.setPosition(position);
        else
            t.setLocalPosition(position);
    };
    auto setRotation = [&] {
        if (world)
            t.setRotation(eng::Quat::euler(rotation));
        else
            t.setLocalRotation(eng::Quat::euler(rotation));
    };
    switch (selectedTask) {
        case TaskType::SetPosition:
            setPosition();
            break;
        case TaskType::SetRotation:
            setRotation();
            break;
        case TaskType::SetScale:
            t.setLocalScale(Scale);
            break;
        case TaskType::SetTransfrom:
            setPosition();
            setRotation();
            t.setLocalScale(Scale);
            break;
        case TaskType::Translate:
            // Translate and Rotate add to the present state, while the Set tasks give the same
            // result each time. With position (0, 1, 0), three runs of Translate move the target
            // three units; three runs of SetPosition leave it where the first one put it.
            t.translate(position, world);
            break;
        case TaskType::Rotate:
            t.rotate(rotation, world);
            break;
        // Nothing has been changed on this path, so the check below is not needed.
        default:
            return;
    }
    // A value that is not a number (or a parent that cannot be undone, such as a zero scale)
    // would poison the object and everything under it: the task is undone and reported.
    if (!finite(t.localPosition()) || !finite(t.localRotation()) || !finite(t.localScale())) {
        // All three parts are put back, since SetTransfrom may have changed each of them; for the
        // other tasks the untouched parts simply get their own values again.
        t.setLocalPosition(oldPosition);
        t.setLocalRotation(oldRotation);
        t.setLocalScale(oldScale);
        eng::Log::warning(gameObject().path() + ": OruAction." + eng::enumName(selectedTask) +
                          " on " + target.path() +
                          " would give a value that is not a number; the target is unchanged.");
    }
}

void OruAction::onValidate() {
    if (SelectionState == ActionState::ScriptCall &&
        selectedTask == TaskType::OruActionScriptCall && ScriptName != kDualScriptCallName) {
        eng::Log::warning(gameObject().path() + ": OruAction.ScriptName '" + ScriptName +
                          "' is answered and called by the same action; it is now '" +
                          kDualScriptCallName + "' so that the action cannot call itself.");
        ScriptName = kDualScriptCallName;
    }
}

}  // namespace game
