#pragma once
// Shakes a camera transform around its rest position while the class-wide `shake` (seconds
// left) is above 0. Any code starts a shake by setting `shake`. Nothing moves unless the
// game runs at normal speed (time scale exactly 1): a pause freezes the shaken offset.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/scene/registry.h"

namespace game {

class CameraShake : public eng::Behaviour {
    TB_COMPONENT(CameraShake, eng::Behaviour)

  public:
    // None: the behaviour's own transform.
    eng::Ref<eng::Transform> camTransform;
    static inline float shake = 0;
    float shakeAmount = 0.7f;
    float decreaseFactor = 1.0f;

    static void reflect(eng::Reflector<CameraShake>& r);

  protected:
    void awake() override;
    void onEnable() override;
    void update() override;

  private:
    friend struct CameraShakeProbe;  // read access for tests
    eng::Vec3 originalPos{};
};

}  // namespace game
