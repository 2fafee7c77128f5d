#pragma once
// Follows a target from behind and above: after each frame's updates it eases its heading
// towards the target's and its height towards the target's plus `height`, stays `distance`
// behind, and looks at the target.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/scene/registry.h"

namespace game {

class SmoothFollow : public eng::Behaviour {
    TB_COMPONENT(SmoothFollow, eng::Behaviour)
  public:
    eng::Ref<eng::Transform> target;
    float distance = 10;
    float height = 5;
    float rotationDamping = 0;
    float heightDamping = 0;

    static void reflect(eng::Reflector<SmoothFollow>& r);

  protected:
    void lateUpdate() override;
};

}  // namespace game
