/*
 * Places the object from the target's position and an eased heading and height, then aims it.
 */
#include "scenery/smooth_follow.h"

#include "engine/core/time.h"

namespace game {

TB_REGISTER(SmoothFollow)

void SmoothFollow::reflect(eng::Reflector<SmoothFollow>& r) {
    r.field("target", &SmoothFollow::target)
        .field("distance", &SmoothFollow::distance)
        .field("height", &SmoothFollow::height)
        .field("rotationDamping", &SmoothFollow::rotationDamping)
        .field("heightDamping", &SmoothFollow::heightDamping);
}

void SmoothFollow::lateUpdate() {
    eng::Transform* t = target.get();
    if (!t) return;
    float dt = eng::Time::deltaTime();
    eng::Vec3 targetPos = t->position();
    // Eases along the shorter way round, so 350 to 10 degrees passes through 0. A damping of 3 at
    // 0.02 s closes 6% of the gap; 0 keeps the heading.
    float heading = eng::mathf::lerpAngle(transform().eulerAngles().y, t->eulerAngles().y,
                                          rotationDamping * dt);
    float h = eng::mathf::lerp(transform().position().y, targetPos.y + height, heightDamping * dt);
    eng::Vec3 p = targetPos - eng::Quat::euler(0, heading, 0) * eng::Vec3::forward() * distance;
    // The offset is horizontal, so replacing y leaves the distance on the ground unchanged.
    p.y = h;
    transform().setPosition(p);
    transform().lookAt(targetPos);
}

}  // namespace game
