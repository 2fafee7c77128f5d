#pragma once
// Tilts its object about x by up to 11 degrees, smoothly following the "Horizontal" axis.
#include "engine/core/behaviour.h"
#include "engine/scene/registry.h"

namespace game {

class lerping : public eng::Behaviour {
    TB_COMPONENT(lerping, eng::Behaviour)
  public:
    float horizontal = 0;     // run-time
    float smoothOutLerp = 0;  // run-time

    static void reflect(eng::Reflector<lerping>& r) {}

  protected:
    void update() override;
};

}  // namespace game
