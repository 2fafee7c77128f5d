#pragma once
// The directional light and the scene's environment. Light fields: "color", "intensity",
// "shadows", "shadowStrength"; it shines along its object's forward axis. The brightest enabled
// light lights the scene. RenderEnvironment fields: "ambientLight", "skybox" (a material with
// the Sky shader; none means the default gradient sky): they set RenderSettings while the
// component is enabled. Cameras that clear with a solid colour show no sky.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_types.h"
#include "engine/scene/registry.h"

namespace eng {

class Light : public Component {
    TB_COMPONENT(Light, Component)
  public:
    ~Light() override;
    Color color() const { return color_; }
    void color(Color c) { color_ = c; }
    float intensity() const { return intensity_; }
    void intensity(float i) { intensity_ = i; }
    bool shadows() const { return shadows_; }
    void shadows(bool on) { shadows_ = on; }
    float shadowStrength() const { return shadowStrength_; }
    void shadowStrength(float s) { shadowStrength_ = s; }

    LightData data() const;
    // The light that lights the scene now, or null.
    static Light* sceneLight();

    static void reflect(Reflector<Light>& r);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    Color color_ = Color::white();
    float intensity_ = 1.0f;
    bool shadows_ = true;
    float shadowStrength_ = 0.65f;
};

class RenderSettings {
  public:
    static Color ambientLight();
    static void ambientLight(Color c);
    static std::shared_ptr<Material> skybox();
    static void skybox(std::shared_ptr<Material> m);
    static void reset();
};

class RenderEnvironment : public Component {
    TB_COMPONENT(RenderEnvironment, Component)
  public:
    static void reflect(Reflector<RenderEnvironment>& r);
    Color ambientLight = {0.42f, 0.45f, 0.5f, 1.0f};
    std::shared_ptr<Material> skybox;

  protected:
    void onEnable() override;
    void onDisable() override;  // back to the defaults, unless another environment took over
};

}  // namespace eng
