#pragma once
// Pulses its object's scale: each axis swings about its starting scale by Speed along a sine
// of the time since the scene loaded at Frequency.
#include "engine/core/math.h"
#include "engine/scene/registry.h"
#include "framework/oru.h"

namespace game {

class TrignometricScale : public Oru {
    TB_COMPONENT(TrignometricScale, Oru)
  public:
    eng::Vec3 Speed;  // amplitude per axis
    eng::Vec3 Frequency;
    eng::Vec3 startingScale, ThisScale;  // run-time

    static void reflect(eng::Reflector<TrignometricScale>& r);

  protected:
    void start() override;
    void update() override;
};

}  // namespace game
