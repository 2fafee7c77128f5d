/*
 * Shows the counter on the material before advancing it, so the first frame shows the starting
 * angle.
 */
#include "scenery/sky_rotate.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/render/render_assets.h"

namespace game {

TB_REGISTER(SkyRotate)

void SkyRotate::reflect(eng::Reflector<SkyRotate>& r) {
    r.field("skyMaterial", &SkyRotate::skyMaterial).field("Speed", &SkyRotate::Speed);
}

void SkyRotate::update() {
    if (skyMaterial) skyMaterial->setFloat("_Rotation", counter);
    // At 359.9 with Speed 10 and a frame of 0.02 s, next is 360.1 and the counter becomes 0.
    float next = counter + Speed * eng::Time::deltaTime();
    // Reset rather than wrapped: a full turn shows 0 next, not the overshoot.
    counter = next >= 360.f ? 0.f : next;
}

void SkyRotate::onValidate() {
    if (!skyMaterial)
        eng::Log::warning("SkyRotate on " + gameObject().path() + ": no skyMaterial to turn.");
}

}  // namespace game
