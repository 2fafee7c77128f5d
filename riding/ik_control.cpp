/*
 * Steers the right hand and the head from two scene objects. The Animator found in start is kept,
 * and onAnimatorIK writes weights and goals to it on each call, or does nothing if there is none.
 */
#include "riding/ik_control.h"

namespace game {

TB_REGISTER(IKControl)

void IKControl::reflect(eng::Reflector<IKControl>& r) {
    r.field("ikActive", &IKControl::ikActive)
        .field("rightHandObj", &IKControl::rightHandObj)
        .field("lookObj", &IKControl::lookObj);
}

void IKControl::start() {
    animator.reset(getComponent<eng::Animator>());
}

void IKControl::onAnimatorIK(int) {
    eng::Animator* a = animator.get();
    if (!a) return;
    using eng::AvatarIKGoal;
    if (!ikActive) {
        // All three weights are zeroed because the active path below sets them to 1 and they would
        // otherwise stay there after ikActive goes false.
        a->SetIKPositionWeight(AvatarIKGoal::RightHand, 0);
        a->SetIKRotationWeight(AvatarIKGoal::RightHand, 0);
        a->SetLookAtWeight(0);
        return;
    }
    // A missing object leaves its goal and weight as they were.
    if (eng::Transform* look = lookObj.get()) {
        a->SetLookAtWeight(1);
        a->SetLookAtPosition(look->position());
    }
    if (eng::Transform* hand = rightHandObj.get()) {
        a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
        a->SetIKRotationWeight(AvatarIKGoal::RightHand, 1);
        a->SetIKPosition(AvatarIKGoal::RightHand, hand->position());
        a->SetIKRotation(AvatarIKGoal::RightHand, hand->rotation());
    }
}

}  // namespace game
