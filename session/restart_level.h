#pragma once
// A developer key: R loads the active scene again.
#include "engine/core/behaviour.h"
#include "engine/scene/registry.h"

namespace game {

class RestartLevel : public eng::Behaviour {
    TB_COMPONENT(RestartLevel, eng::Behaviour)

  public:
    static void reflect(eng::Reflector<RestartLevel>& r) {}

  protected:
    void update() override;
};

}  // namespace game
