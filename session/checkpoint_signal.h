#pragma once
// The light of a checkpoint: red until the checkpoint is reached, then green.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"

namespace eng {
class Object;
}

namespace game {

class Signal : public eng::Behaviour {
    TB_COMPONENT(Signal, eng::Behaviour)

  public:
    eng::Ref<eng::Object> RedC;
    eng::Ref<eng::Object> GreenC;

    // Red off, green on.
    void TurnOn();

    static void reflect(eng::Reflector<Signal>& r);
};

}  // namespace game
