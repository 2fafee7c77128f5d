#pragma once
// Keeps the first object that carries it alive across scene loads. The flag is shared by every
// carrier in the run: every later one, on whatever object, is destroyed at its creation.
#include "engine/core/behaviour.h"
#include "engine/scene/registry.h"

namespace game {

class DontDestroyOnLoad : public eng::Behaviour {
    TB_COMPONENT(DontDestroyOnLoad, eng::Behaviour)
  public:
    static inline bool created = false;

  protected:
    void awake() override;
};

}  // namespace game
