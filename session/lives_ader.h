#pragma once
// Gives the level session its number of lives for the level.
#include "engine/core/behaviour.h"
#include "engine/scene/registry.h"

namespace game {

class LivesAder : public eng::Behaviour {
    TB_COMPONENT(LivesAder, eng::Behaviour)

  public:
    int Lives = 0;

    static void reflect(eng::Reflector<LivesAder>& r);

  protected:
    // Runs before the session sets up the lives, 1 s after its start.
    void start() override;
};

}  // namespace game
