/*
 * Samples smooth noise by level time and sets height, and optionally scale, from values recorded
 * at start, so the offsets do not pile up from frame to frame.
 */
#include "scenery/smooth_random_noise.h"

#include "engine/core/time.h"
#include "framework/extensions.h"

namespace game {

TB_REGISTER(smoothRandomNoise)

void smoothRandomNoise::reflect(eng::Reflector<smoothRandomNoise>& r) {
    r.field("PerlinMultipler", &smoothRandomNoise::PerlinMultipler)
        .field("posMultipler", &smoothRandomNoise::posMultipler)
        .field("ScaleMultipler", &smoothRandomNoise::ScaleMultipler)
        .field("useForUi", &smoothRandomNoise::useForUi)
        .field("useScaleAlso", &smoothRandomNoise::useScaleAlso);
}

// An interface element's Transform follows its rectangle, so one path serves both.
void smoothRandomNoise::start() {
    StartY = transform().localPosition().y;
    startScale = transform().localScale();
}

void smoothRandomNoise::update() {
    float t = eng::Time::timeSinceLevelLoad();
    float n = eng::mathf::perlinNoise(0, t * PerlinMultipler);
    // Noise from 0 to 1 becomes -0.25 to 0.25.
    perlinVal = Extensions::Remap(n, 0, 1, -1, 1) * 0.25f;
    eng::Vec3 p = transform().localPosition();
    // The multiplier scales the starting height too: StartY 2, noise 0.1 and multiplier 3 give
    // 6.3.
    transform().setLocalPosition({p.x, posMultipler * (perlinVal + StartY), p.z});
    if (useForUi && useScaleAlso) {
        // Maps -0.25 to 0.375 and 0.25 to 0.625, the shares of the starting scale before
        // ScaleMultipler.
        perlinVal = Extensions::Remap(perlinVal, -1, 1, 0, 1);
        transform().setLocalScale(startScale * perlinVal * ScaleMultipler);
    }
}

}  // namespace game
