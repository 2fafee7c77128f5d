#pragma once
// The bike game's "LoadingScene": a fixed 2 s pause before "GamePlay".
#include "engine/core/behaviour.h"
#include "engine/scene/registry.h"

namespace game {

class LoadingScene : public eng::Behaviour {
    TB_COMPONENT(LoadingScene, eng::Behaviour)

  public:
    // Delayed call by name: goes on to "GamePlay".
    void Latestart();

    static void reflect(eng::Reflector<LoadingScene>& r);

  protected:
    void start() override;
};

}  // namespace game
