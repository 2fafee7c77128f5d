/*
 * Each update places the camera at its rest position plus a fresh random offset while the shake
 * lasts, then back at rest. The rest position is taken in onEnable, so awake must have filled in
 * camTransform by then.
 */
#include "riding/camera_shake.h"

#include "engine/core/random.h"
#include "engine/core/time.h"

namespace game {

TB_REGISTER(CameraShake)

namespace {
// A uniformly random point inside the unit sphere.
eng::Vec3 insideUnitSphere() {
    auto& rng = eng::Random::global();
    // Draws from the enclosing cube until a point lands in the sphere, which keeps the
    // distribution even; roughly half the draws succeed.
    for (;;) {
        eng::Vec3 p{rng.range(-1.f, 1.f), rng.range(-1.f, 1.f), rng.range(-1.f, 1.f)};
        if (p.sqrMagnitude() <= 1.f) return p;
    }
}
}  // namespace

void CameraShake::reflect(eng::Reflector<CameraShake>& r) {
    r.field("camTransform", &CameraShake::camTransform)
        .field("shakeAmount", &CameraShake::shakeAmount)
        .field("decreaseFactor", &CameraShake::decreaseFactor);
}

void CameraShake::awake() {
    if (!camTransform) camTransform.reset(&transform());
}

void CameraShake::onEnable() {
    if (auto* t = camTransform.get()) originalPos = t->localPosition();
}

void CameraShake::update() {
    if (eng::Time::timeScale() != 1.f) return;
    eng::Transform* t = camTransform.get();
    if (!t) return;
    if (shake > 0) {
        t->setLocalPosition(originalPos + insideUnitSphere() * shakeAmount);
        shake -= eng::Time::deltaTime() * decreaseFactor;
    } else {
        t->setLocalPosition(originalPos);
    }
}

}  // namespace game
