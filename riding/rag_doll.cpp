/*
 * Copies bone poses from the seated rider to the rag doll and, in a separate component, freezes
 * and frees rigid bodies. Whether the doll is shown decides what the copier does: while it is
 * hidden, lateUpdate copies the pose every frame; once it is shown, that copying stops, and the
 * first fixedUpdate to see it refits the joints. The start and a respawn copy the pose whether the
 * doll is shown or not.
 */
#include "riding/rag_doll.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"
#include "framework/oru_events.h"

namespace game {

void RagDollDataCopier::reflect(eng::Reflector<RagDollDataCopier>& r) {
    r.field("bodyTransform", &RagDollDataCopier::bodyTransform)
        .field("bodyParts", &RagDollDataCopier::bodyParts);
    r.op("SetToPose", &RagDollDataCopier::SetToPose);
}

void RagDollDataCopier::onEnable() {
    OruEvents::OnPlayerRespawn.Subscribe(this, &RagDollDataCopier::OnPlayerRespawn);
    Oru::onEnable();
}

void RagDollDataCopier::onDisable() {
    OruEvents::OnPlayerRespawn.Unsubscribe(this, &RagDollDataCopier::OnPlayerRespawn);
    Oru::onDisable();
}

void RagDollDataCopier::start() {
    SetToPose();
}

void RagDollDataCopier::lateUpdate() {
    if (!ragDollShown()) SetToPose();
}

void RagDollDataCopier::fixedUpdate() {
    bool shown = ragDollShown();
    // Only the change from hidden to shown refits; doing so on every step would keep resetting the
    // joints' rest pose to the current one.
    if (shown && !shownAtLastStep) refitJoints();
    shownAtLastStep = shown;
}

bool RagDollDataCopier::ragDollShown() const {
    // The first part with a ReTarget answers for the whole doll; with none set, it counts as
    // hidden.
    for (const JointData& part : bodyParts)
        if (eng::Transform* bone = part.ReTarget.get())
            return bone->gameObject().activeInHierarchy();
    return false;
}

void RagDollDataCopier::refitJoints() {
    for (const JointData& part : bodyParts) {
        eng::Transform* bone = part.ReTarget.get();
        if (!bone) continue;
        // Setting the connected body again makes the joint afresh from the bones' poses now.
        for (auto* joint : bone->gameObject().getComponents<eng::Joint>())
            joint->connectedBody(joint->connectedBody());
    }
}

void RagDollDataCopier::OnPlayerRespawn(const Sender&, const EventArgs&) {
    SetToPose();
}

void RagDollDataCopier::SetToPose() {
    // Moving a parent bone carries its children along, so a parent must come before its children
    // in the list or it shifts bones already placed. A pair with either side missing is skipped.
    for (const JointData& part : bodyParts) {
        eng::Transform* from = part.Target.get();
        eng::Transform* to = part.ReTarget.get();
        if (!from || !to) continue;
        to->setPosition(from->position());
        to->setRotation(from->rotation());
    }
}

void RagDollEnabler::reflect(eng::Reflector<RagDollEnabler>& r) {
    r.op("activate", &RagDollEnabler::activate);
}

void RagDollEnabler::awake() {
    for (auto* rb : gameObject().getComponentsInChildren<eng::Rigidbody>(true)) {
        rb->detectCollisions(false);
        rb->constraints(eng::RigidbodyConstraints::FreezeAll);
    }
    // The string is the operation name registered in reflect, so the two must be changed together.
    invoke("activate", 3.f);
}

void RagDollEnabler::activate() {
    // Collision detection stays off.
    for (auto* rb : gameObject().getComponentsInChildren<eng::Rigidbody>(true))
        rb->constraints(eng::RigidbodyConstraints::None);
}

TB_REGISTER(RagDollDataCopier)
TB_REGISTER(RagDollEnabler)

}  // namespace game
