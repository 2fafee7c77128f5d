#pragma once
// Helpers the physics components share to notice transform changes cheaply. Internal.
#include <cstdint>

#include "engine/core/transform.h"
#include "engine/physics/physics_types.h"

namespace eng::physics {

struct ChainInfo {
    uint64_t versions = 0;  // sum of the versions of the transform and its ancestors
    uintptr_t parents = 0;  // which ancestors they are
};

inline ChainInfo chainInfo(const Transform& t) {
    ChainInfo c;
    for (const Transform* p = &t; p; p = p->parent()) {
        c.versions += p->version();
        c.parents = c.parents * 1000003u + reinterpret_cast<uintptr_t>(p);
    }
    return c;
}

inline Pose worldPose(const Transform& t) {
    return {t.position(), t.rotation()};
}

// Pose of t's frame in the frame of `base` (t itself or an ancestor), from local values only,
// so it is exact and stable while those do not change. Positions carry the scales on the way,
// the base's own included. Falls back to world values when base is not above t.
inline Pose relativePose(const Transform& t, const Transform& base) {
    if (!t.isChildOf(base)) return worldPose(base).inverse() * worldPose(t);
    Vec3 p{};
    Quat r{};
    for (const Transform* n = &t; n && n != &base; n = n->parent()) {
        p = n->localPosition() + n->localRotation() * Vec3::scale(n->localScale(), p);
        r = n->localRotation() * r;
    }
    return {Vec3::scale(base.lossyScale(), p), r.normalized()};
}

inline bool samePose(const Pose& a, const Pose& b) {
    return a.position == b.position && a.rotation == b.rotation;
}

}  // namespace eng::physics
