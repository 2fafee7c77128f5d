#pragma once
// Turns a sky panorama: each frame the material's "_Rotation" takes the counter, which then
// grows by Speed degrees a second and starts again at 0 once it reaches a full turn.
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/render/material.h"
#include "engine/scene/registry.h"

namespace game {

class SkyRotate : public eng::Behaviour {
    TB_COMPONENT(SkyRotate, eng::Behaviour)
  public:
    std::shared_ptr<eng::Material> skyMaterial;
    float Speed = 0;    // degrees a second
    float counter = 0;  // run-time

    static void reflect(eng::Reflector<SkyRotate>& r);

  protected:
    void update() override;
    void onValidate() override;
};

}  // namespace game
