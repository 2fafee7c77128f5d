#include "engine/animation/two_bone_ik.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace eng {

namespace {
constexpr float kEpsilon = 1e-5f;

// Part of v at right angles to the unit vector d.
Vec3 perpendicular(Vec3 v, Vec3 d) {
    return v - d * Vec3::dot(v, d);
}
}  // namespace

bool solveTwoBoneIK(Transform& upper, Transform& lower, const Transform& end, Vec3 target,
                    Vec3 bendHint) {
    const Vec3 a = upper.position();
    const Vec3 b = lower.position();
    const Vec3 c = end.position();
    const float lab = (b - a).magnitude();
    const float lbc = (c - b).magnitude();
    if (lab < kEpsilon || lbc < kEpsilon) return false;

    Vec3 toTarget = target - a;
    float dist = toTarget.magnitude();
    Vec3 d = dist > kEpsilon ? toTarget / dist : (c - a).normalized();
    if (d.sqrMagnitude() < 0.5f) return false;
    // Out of reach: stretch straight towards it; too close: fold as far as the bones allow.
    dist = std::clamp(dist, std::fabs(lab - lbc) + kEpsilon, lab + lbc - kEpsilon);

    // The side the elbow bends to: where it is now, else the hint, else any right angle.
    Vec3 side = perpendicular(b - a, d);
    if (side.magnitude() < 1e-4f * lab) side = perpendicular(bendHint, d);
    if (side.magnitude() < 1e-6f) side = perpendicular(Vec3::up(), d);
    if (side.magnitude() < 1e-6f) side = perpendicular(Vec3::right(), d);
    side = side.normalized();

    // Law of cosines: the angle at the shoulder between the target line and the upper bone.
    float cosA = (lab * lab + dist * dist - lbc * lbc) / (2.f * lab * dist);
    cosA = std::clamp(cosA, -1.f, 1.f);
    const float sinA = std::sqrt(std::max(0.f, 1.f - cosA * cosA));
    const Vec3 elbow = a + (d * cosA + side * sinA) * lab;

    upper.setRotation(Quat::fromToRotation(b - a, elbow - a) * upper.rotation());
    const Vec3 b1 = lower.position();
    const Vec3 c1 = end.position();
    const Vec3 reach = a + d * dist;
    lower.setRotation(Quat::fromToRotation(c1 - b1, reach - b1) * lower.rotation());
    return true;
}

Quat lookAtRotation(const Transform& bone, Vec3 point, float maxDegrees) {
    const Quat current = bone.rotation();
    const Vec3 dir = point - bone.position();
    if (dir.sqrMagnitude() < kEpsilon * kEpsilon) return current;
    const Quat wanted = Quat::lookRotation(dir, current * Vec3::up());
    return Quat::rotateTowards(current, wanted, maxDegrees);
}

}  // namespace eng
