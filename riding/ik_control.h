#pragma once
// Keeps the rider's right hand on a grip object and turns the head towards a look object
// through the animator's inverse-kinematics pass, while the body pose plays underneath.
#include "engine/animation/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/scene/registry.h"

namespace game {

class IKControl : public eng::Behaviour, public eng::AnimatorIKHandler {
    TB_COMPONENT(IKControl, eng::Behaviour)

  public:
    bool ikActive = false;
    eng::Ref<eng::Transform> rightHandObj;
    eng::Ref<eng::Transform> lookObj;

    // Called by the animator on its own object, after the pose and before the goals apply.
    void onAnimatorIK(int layerIndex) override;

    static void reflect(eng::Reflector<IKControl>& r);

  protected:
    void start() override;

    eng::Ref<eng::Animator> animator;
};

}  // namespace game
