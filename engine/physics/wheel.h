#pragma once
// A raycast wheel on a body: a ray from the top of the suspension travel along the wheel's down
// axis finds the ground; a spring and damper push the body up; the tyre's grip, limited by the
// suspension load and a slip curve, carries the motor and brake torques to the ground. Wheels
// are not solid and raise no contact events.
//
// The suspension model: `center` (in the wheel's object frame) is the hub with the spring fully
// compressed; fully extended, the hub hangs `suspensionDistance` below it. The spring force is
// the body weight this wheel carries (its sprung mass times gravity) plus `spring` times the
// compression beyond `targetPosition` (0 fully extended, 1 fully compressed), plus `damper`
// times the compression speed, so a loaded wheel at rest sits at its target position. Beyond
// full compression the wheel stops the body like a rigid contact. A face of the fixed terrain
// steeper than 60 degrees that the tyre runs into beside its suspension travel (a wall) stops it
// the same way, with no grip, so the tyre does not pass into the wall.
//
// The tyre: the wheel spins with its own inertia (mass * radius^2 / 2). Motor torque spins it,
// brake torque (never reversing it) and a small spin damping slow it, and the contact couples
// its rim speed to the ground speed with an impulse no larger than grip * load, where grip comes
// from the friction curve: the extremum value while the tyre holds (slip up to the extremum
// slip), falling to the asymptote value as it slides. Slips are in metres per second (rim speed
// minus ground speed along the tyre, and the sideways speed).
#include <cstdint>

#include "engine/physics/physics_types.h"

namespace eng::physics {

struct SuspensionSpring {
    float spring = 35000.f;  // N/m
    float damper = 4500.f;   // N per m/s
    float targetPosition = 0.5f;
    bool operator==(const SuspensionSpring&) const = default;
};

struct FrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.f;
    bool operator==(const FrictionCurve&) const = default;
    // Force per newton of load at a slip: rising to the extremum, then to the asymptote.
    float evaluate(float slip) const;
    // Largest force per newton of load the tyre can hold at this slip.
    float grip(float slip) const;
};

struct WheelGroundHit {
    Vec3 point{};
    Vec3 normal{};
    Vec3 forwardDir{};
    Vec3 sidewaysDir{};
    float force = 0;         // suspension load, N
    float forwardSlip = 0;   // m/s
    float sidewaysSlip = 0;  // m/s
    uint32_t shapeId = 0;    // World::shape(shapeId) finds the shape while it exists
    Shape* shape = nullptr;  // valid until shapes are next destroyed
    Body* body = nullptr;
};

class Wheel {
  public:
    // Settings, read every step.
    Vec3 center{};
    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    SuspensionSpring suspensionSpring;
    float mass = 20.f;
    float forceAppPointDistance = 0.f;  // above the contact point, along the suspension
    float wheelDampingRate = 0.25f;     // N*m per rad/s of spin
    FrictionCurve forwardFriction{0.4f, 1.f, 0.8f, 0.5f, 1.f};
    FrictionCurve sidewaysFriction{0.2f, 1.f, 0.5f, 0.75f, 1.f};
    float motorTorque = 0.f;  // N*m, positive drives forward
    float brakeTorque = 0.f;  // N*m, >= 0
    float steerAngle = 0.f;   // degrees about the wheel's up axis
    bool enabled = true;
    // Spin limit of the wheel (a rev limiter), rad/s.
    static constexpr float kMaxSpin = 250.f;

    Body* body() const { return body_; }
    uint32_t id() const { return id_; }
    // Pose of the wheel's object relative to the body's object.
    const Pose& localPose() const { return localPose_; }
    void setLocalPose(const Pose& p) { localPose_ = p; }

    bool isGrounded() const { return grounded_; }
    bool getGroundHit(WheelGroundHit& hit) const;
    // Hub position and rotation (with steering and spin) in the world, from the body's current
    // pose and the suspension state of the last step.
    void getWorldPose(Vec3& position, Quat& rotation) const;
    float rpm() const;
    float spinSpeed() const { return spin_; }   // rad/s
    float spinAngle() const { return angle_; }  // degrees, [0, 360)
    float sprungMass() const { return sprungMass_; }
    // How far the suspension is compressed, 0 (extended) to suspensionDistance.
    float compression() const { return compression_; }
    void setSpinSpeed(float radPerSecond) { spin_ = radPerSecond; }

    void* userData = nullptr;

  private:
    friend class World;
    friend class Body;
    friend class WheelSolver;
    Wheel(Body* body, uint32_t id, const Pose& local) : body_(body), id_(id), localPose_(local) {}

    Body* body_;
    uint32_t id_;
    Pose localPose_;
    bool grounded_ = false;
    WheelGroundHit hit_;
    float spin_ = 0;
    float angle_ = 0;
    float sprungMass_ = 0;
    float compression_ = 0;
};

}  // namespace eng::physics
