#pragma once
// Removes its object `time` seconds after its first frame (effects that clean up after
// themselves).
#include "engine/core/behaviour.h"
#include "engine/scene/registry.h"

namespace game {

class DestroyMe : public eng::Behaviour {
    TB_COMPONENT(DestroyMe, eng::Behaviour)
  public:
    float time = 0.5f;

    static void reflect(eng::Reflector<DestroyMe>& r) { r.field("time", &DestroyMe::time); }

  protected:
    void start() override;
};

}  // namespace game
