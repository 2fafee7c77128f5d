#pragma once
// A wheel on a child object of a rigid body (or on the body's own object): a raycast
// suspension along the object's down axis with a tyre that carries motor and brake torque to the
// ground (see engine/physics/wheel.h for the model). Wheels are not solid and raise no contact
// callbacks; the body's own colliders are never hit by its wheels.
//
// Scene fields: "center", "radius" (0.5), "suspensionDistance" (0.3), "suspensionSpring"
// ({"spring": 35000, "damper": 4500, "targetPosition": 0.5}), "mass" (20),
// "forceAppPointDistance" (0), "wheelDampingRate" (0.25), "forwardFriction" and
// "sidewaysFriction" ({"extremumSlip", "extremumValue", "asymptoteSlip", "asymptoteValue",
// "stiffness"}; slips in m/s), "motorTorque", "brakeTorque" (N*m) and "steerAngle" (degrees).
#include "engine/core/component.h"
#include "engine/physics/physics_types.h"
#include "engine/scene/registry.h"

namespace eng {

class Rigidbody;
class PhysicsSystem;
class Collider;

struct JointSpring {
    float spring = 35000.f;
    float damper = 4500.f;
    float targetPosition = 0.5f;
    static void reflect(RecordReflector<JointSpring>& r);
};

struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.f;
    static void reflect(RecordReflector<WheelFrictionCurve>& r);
};

struct WheelHit {
    Vec3 point{};
    Vec3 normal{};
    Vec3 forwardDir{};
    Vec3 sidewaysDir{};
    float force = 0;         // suspension load, N
    float forwardSlip = 0;   // m/s, negative while the wheel drives, positive while it brakes
    float sidewaysSlip = 0;  // m/s
    Collider* collider = nullptr;
};

class WheelCollider : public Component {
    TB_COMPONENT(WheelCollider, Component)
  public:
    ~WheelCollider() override;

    Vec3 center() const { return center_; }
    void center(Vec3 c) { center_ = c; }
    float radius() const { return radius_; }
    void radius(float r) { radius_ = r; }
    float suspensionDistance() const { return suspensionDistance_; }
    void suspensionDistance(float d) { suspensionDistance_ = d; }
    const JointSpring& suspensionSpring() const { return suspensionSpring_; }
    void suspensionSpring(const JointSpring& s) { suspensionSpring_ = s; }
    float mass() const { return mass_; }
    void mass(float m) { mass_ = m; }
    float forceAppPointDistance() const { return forceAppPointDistance_; }
    void forceAppPointDistance(float d) { forceAppPointDistance_ = d; }
    float wheelDampingRate() const { return wheelDampingRate_; }
    void wheelDampingRate(float r) { wheelDampingRate_ = r; }
    const WheelFrictionCurve& forwardFriction() const { return forwardFriction_; }
    void forwardFriction(const WheelFrictionCurve& c) { forwardFriction_ = c; }
    const WheelFrictionCurve& sidewaysFriction() const { return sidewaysFriction_; }
    void sidewaysFriction(const WheelFrictionCurve& c) { sidewaysFriction_ = c; }
    float motorTorque() const { return motorTorque_; }
    void motorTorque(float t) { motorTorque_ = t; }
    float brakeTorque() const { return brakeTorque_; }
    void brakeTorque(float t) { brakeTorque_ = t; }
    float steerAngle() const { return steerAngle_; }
    void steerAngle(float a) { steerAngle_ = a; }

    bool isGrounded() const;
    float rpm() const;
    float sprungMass() const;
    // The body this wheel belongs to (null without one: the wheel then does nothing).
    Rigidbody* attachedRigidbody() const { return owner_; }
    // Hub position and rotation with steering and spin, for placing the wheel model.
    void GetWorldPose(Vec3& position, Quat& rotation) const;
    bool GetGroundHit(WheelHit& hit) const;

    physics::Wheel* wheel() const { return wheel_; }
    static void reflect(Reflector<WheelCollider>& r);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsSystem;
    friend class Rigidbody;
    void resolveOwner();
    void pushToWheel(bool ownersChanged);
    void warnIfWithoutBody();
    void detach() {
        wheel_ = nullptr;
        system_ = nullptr;
        owner_ = nullptr;
    }
    void release();

    Vec3 center_{};
    float radius_ = 0.5f;
    float suspensionDistance_ = 0.3f;
    JointSpring suspensionSpring_;
    float mass_ = 20.f;
    float forceAppPointDistance_ = 0.f;
    float wheelDampingRate_ = 0.25f;
    WheelFrictionCurve forwardFriction_;
    WheelFrictionCurve sidewaysFriction_{0.2f, 1.f, 0.5f, 0.75f, 1.f};
    float motorTorque_ = 0.f;
    float brakeTorque_ = 0.f;
    float steerAngle_ = 0.f;

    PhysicsSystem* system_ = nullptr;
    physics::Wheel* wheel_ = nullptr;
    Rigidbody* owner_ = nullptr;
    uint64_t stamp_ = 0;
    uintptr_t chain_ = 0;
    bool warned_ = false;
};

}  // namespace eng
