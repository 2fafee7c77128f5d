/*
 * Applies the frame rate and one shared effects flag at start; with the flag off the camera keeps
 * its far plane.
 */
#include "scenery/quality_manager.h"

#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "framework/oru_events.h"

namespace game {

TB_REGISTER(QualityManager)

void QualityManager::reflect(eng::Reflector<QualityManager>& r) {
    r.field("Effects", &QualityManager::Effects);
}

void QualityManager::start() {
    eng::Application::setTargetFrameRate(kTargetFrameRate);
    bool on = OruEvents::isEffectsEnabled;
    for (auto& e : Effects)
        if (eng::Behaviour* b = e.get()) b->setEnabled(on);
    eng::Camera* cam = eng::Camera::main();
    // The effects are already switched by now, so a missing main camera skips only the camera
    // settings.
    if (!cam) return;
    cam->allowHDR(on);
    if (on) cam->farClipPlane(kFarClipWithEffects);
}

}  // namespace game
