#pragma once
// Keeps bent scenery from being culled: the main camera culls with a 179-degree view and draws
// with its own. Sits on the camera's object.
#include "engine/core/behaviour.h"
#include "engine/render/camera.h"
#include "engine/scene/registry.h"

namespace game {

class cullFixer : public eng::Behaviour, public eng::CameraEvents {
    TB_COMPONENT(cullFixer, eng::Behaviour)
  public:
    static constexpr float kCullingFieldOfView = 179.f;
    float originalValue = 0;  // the main camera's field of view, degrees

    void onPreCull(eng::Camera& camera) override;
    void onPreRender(eng::Camera& camera) override;

    static void reflect(eng::Reflector<cullFixer>& r) {}

  protected:
    void start() override;
};

}  // namespace game
