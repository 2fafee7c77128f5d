/*
 * Draws random points in scaled boxes and runs a callback after a wait. The collider version only
 * gathers its box's values and leaves the arithmetic to GetRandomPointInBox.
 */
#include "framework/oru_helper.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"

namespace game {

eng::Vec3 OruHelper::GetRandomPointInBox(eng::Vec3 position, eng::Vec3 scale, eng::Vec3 center,
                                         eng::Vec3 size) {
    eng::Vec3 c = position + eng::Vec3::scale(scale, center);
    eng::Vec3 e = eng::Vec3::scale(scale, size);
    // With position 10, scale 2, centre 1 and size 3 on an axis, c is 12 and e is 6, giving 9 to
    // 15.
    return {eng::Random::Range(c.x - e.x / 2, c.x + e.x / 2),
            eng::Random::Range(c.y - e.y / 2, c.y + e.y / 2),
            eng::Random::Range(c.z - e.z / 2, c.z + e.z / 2)};
}

eng::Vec3 OruHelper::GetRandomPointInBoxCollider(const eng::BoxCollider& box) {
    const eng::Transform& t = box.transform();
    return GetRandomPointInBox(t.position(), t.localScale(), box.center(), box.size());
}

eng::Routine OruHelper::waitThenCallback(float time, std::function<void()> callback) {
    co_await eng::WaitForSeconds(time);
    // Calling an empty std::function would throw, so it is skipped.
    if (callback) callback();
}

}  // namespace game
