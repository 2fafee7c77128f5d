/*
 * Evaluates tyre friction curves and reports a wheel's state from values kept since the last step.
 */
#include "engine/physics/wheel.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/world.h"

namespace eng::physics {

// With extremum (0.4, 1), asymptote (0.8, 0.5) and stiffness 1, slip 0.6 is halfway and gives
// 0.75.
float FrictionCurve::evaluate(float slip) const {
    slip = std::fabs(slip);
    float v;
    if (slip <= extremumSlip)
        v = extremumSlip > 0 ? extremumValue * slip / extremumSlip : extremumValue;
    else if (slip < asymptoteSlip)
        v = extremumValue + (asymptoteValue - extremumValue) * (slip - extremumSlip) /
                                (asymptoteSlip - extremumSlip);
    else
        v = asymptoteValue;
    return std::max(0.f, v * stiffness);
}

// Unlike evaluate, which can start at 0, this gives the full extremum value at zero slip.
float FrictionCurve::grip(float slip) const {
    if (std::fabs(slip) <= extremumSlip) return std::max(0.f, extremumValue * stiffness);
    return evaluate(slip);
}

bool Wheel::getGroundHit(WheelGroundHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

float Wheel::rpm() const {
    return spin_ * 60.f / (2.f * kPi);
}

void Wheel::getWorldPose(Vec3& position, Quat& rotation) const {
    Pose wp = (body_ ? body_->pose() : Pose{}) * localPose_;
    Vec3 up = wp.rotation * Vec3::up();
    // With suspensionDistance 0.3 and compression 0.1, the hub hangs 0.2 below center.
    position = wp.transformPoint(center) - up * (std::max(0.f, suspensionDistance) - compression_);
    // Steering is applied outside the spin, so the axle turns with it.
    rotation = (wp.rotation * Quat::angleAxis(steerAngle, Vec3::up()) *
                Quat::angleAxis(angle_, Vec3::right()))
                   .normalized();
}

}  // namespace eng::physics
