#pragma once
// Conversions between the engine's maths types and Bullet's (same axes and handedness, so they
// are plain copies). Internal to engine/physics.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_types.h"

namespace eng::physics {

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 toEng(const btVector3& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat toEng(const btQuaternion& q) {
    return Quat{float(q.x()), float(q.y()), float(q.z()), float(q.w())}.normalized();
}
inline btTransform toBt(const Pose& p) {
    return btTransform(toBt(p.rotation), toBt(p.position));
}
inline Pose toEng(const btTransform& t) {
    return {toEng(t.getOrigin()), toEng(t.getRotation())};
}

inline Vec3 absVec(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

}  // namespace eng::physics
