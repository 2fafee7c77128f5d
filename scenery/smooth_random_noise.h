#pragma once
// Bobs its object up and down by smooth noise over time (and, on interface elements, can
// breathe its scale with it).
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/scene/registry.h"

namespace game {

class smoothRandomNoise : public eng::Behaviour {
    TB_COMPONENT(smoothRandomNoise, eng::Behaviour)
  public:
    float PerlinMultipler = 1;
    float posMultipler = 1;
    float ScaleMultipler = 1;
    bool useForUi = false;
    bool useScaleAlso = false;
    float StartY = 0;      // run-time
    eng::Vec3 startScale;  // run-time
    float perlinVal = 0;   // run-time

    static void reflect(eng::Reflector<smoothRandomNoise>& r);

  protected:
    void start() override;
    void update() override;
};

}  // namespace game
