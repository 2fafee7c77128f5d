#pragma once
// Analytic inverse kinematics for a chain of two bones (shoulder, elbow, hand or hip, knee,
// foot) and a head turned towards a point. Both work on world rotations of the transforms and
// keep the bone lengths: only rotations change.
#include "engine/core/math.h"

namespace eng {

class Transform;

// Turns upper and lower so that end reaches target, or points straight at it when it is out of
// reach. The chain keeps bending to the side it bends to now; a straight chain bends towards
// bendHint (a world direction, e.g. behind the elbow). Returns false when the chain is
// degenerate (zero-length bones) and nothing was changed.
bool solveTwoBoneIK(Transform& upper, Transform& lower, const Transform& end, Vec3 target,
                    Vec3 bendHint);

// The world rotation that turns a bone's forward axis (+z) towards point, keeping its up axis
// as close as possible to the current one, limited to maxDegrees away from the current rotation.
Quat lookAtRotation(const Transform& bone, Vec3 point, float maxDegrees);

}  // namespace eng
