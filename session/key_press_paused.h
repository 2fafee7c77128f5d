#pragma once
// Developer keys for the time scale: 7 stops the game, 8 runs it at 0.05, 9 at 0.3 and 0 at
// normal speed. When several go down in one frame the first in that order wins.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/scene/registry.h"

namespace game {

class KeyPressPaused : public eng::Behaviour {
    TB_COMPONENT(KeyPressPaused, eng::Behaviour)

  public:
    // Key names as the input system knows them.
    std::string motionSlow0 = "7";
    std::string motionSlow1 = "8";
    std::string motionMedium = "9";
    std::string motionFast = "0";

    static void reflect(eng::Reflector<KeyPressPaused>& r);

  protected:
    void update() override;
    void onValidate() override;
};

}  // namespace game
