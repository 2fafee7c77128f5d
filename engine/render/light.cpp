/*
 * Keeps the list of enabled lights and one process-wide environment of ambient colour and skybox.
 * Light components enter the list in onEnable and leave it in onDisable, and sceneLight searches
 * it at each call. RenderEnvironment components copy their fields into the shared Env through
 * RenderSettings and note themselves as its owner, which decides whose onDisable may reset it.
 */
#include "engine/render/light.h"

#include <algorithm>

namespace eng {

TB_REGISTER(Light)
TB_REGISTER(RenderEnvironment)

namespace {
std::vector<Light*>& lights() {
    static std::vector<Light*> l;
    return l;
}
// The sky cameras clear with when no skybox material is set: the Sky shader's own gradient.
std::shared_ptr<Material> defaultSky() {
    static std::shared_ptr<Material> sky = [] {
        auto m = std::make_shared<Material>(ShaderKind::Sky);
        m->name = "Default-Skybox";
        return m;
    }();
    return sky;
}

struct Env {
    Color ambient{0.42f, 0.45f, 0.5f, 1.0f};
    std::shared_ptr<Material> skybox = defaultSky();
    const RenderEnvironment* owner = nullptr;
};
Env& env() {
    static Env e;
    return e;
}
}  // namespace

// The list holds raw pointers, so none may outlive its light; erasing again after onDisable finds
// nothing and does no harm.
Light::~Light() {
    auto& l = lights();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void Light::reflect(Reflector<Light>& r) {
    r.field("color", &Light::color_)
        .field("intensity", &Light::intensity_)
        .field("shadows", &Light::shadows_)
        .field("shadowStrength", &Light::shadowStrength_);
}

void Light::onEnable() {
    lights().push_back(this);
}

void Light::onDisable() {
    auto& l = lights();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

LightData Light::data() const {
    LightData d;
    d.direction = transform().forward();
    d.color = color_;
    d.intensity = intensity_;
    d.shadows = shadows_;
    d.shadowStrength = std::clamp(shadowStrength_, 0.f, 1.f);
    return d;
}

Light* Light::sceneLight() {
    Light* best = nullptr;
    // The strict comparison lets the light enabled first win a tie.
    for (Light* l : lights())
        if (l->isActiveAndEnabled() && (!best || l->intensity_ > best->intensity_)) best = l;
    return best;
}

Color RenderSettings::ambientLight() {
    return env().ambient;
}
void RenderSettings::ambientLight(Color c) {
    env().ambient = c;
}
std::shared_ptr<Material> RenderSettings::skybox() {
    return env().skybox;
}
void RenderSettings::skybox(std::shared_ptr<Material> m) {
    // A null material selects the default sky.
    env().skybox = m ? std::move(m) : defaultSky();
}
void RenderSettings::reset() {
    env() = Env{};
}

void RenderEnvironment::reflect(Reflector<RenderEnvironment>& r) {
    r.field("ambientLight", &RenderEnvironment::ambientLight)
        .field("skybox", &RenderEnvironment::skybox);
}

void RenderEnvironment::onEnable() {
    RenderSettings::ambientLight(ambientLight);
    RenderSettings::skybox(skybox);
    env().owner = this;
}

// Enable A, then B: disabling A leaves B's values in place, disabling B restores the defaults.
void RenderEnvironment::onDisable() {
    if (env().owner == this) RenderSettings::reset();
}

}  // namespace eng
