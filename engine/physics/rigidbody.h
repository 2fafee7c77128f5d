#pragma once
// A rigid body on an object. Its colliders are the colliders on its object and on child objects
// that have no rigid body of their own. The physics system moves the object's transform after
// each step; changing the transform (directly or through a parent) teleports the body, as does
// setting position() or rotation(). A kinematic body is moved only by its transform and
// MovePosition/MoveRotation, and pushes the bodies in its way.
//
// Scene fields: "mass" (1), "drag" (0), "angularDrag" (0.05), "useGravity" (true),
// "isKinematic" (false), "constraints" (the freeze flags: position x 2, y 4, z 8, rotation x 16,
// y 32, z 64), "detectCollisions" (true), "maxAngularVelocity" (7 rad/s),
// "collisionDetectionMode" (0 discrete; 1, 2 or 3 sweep fast moves so thin things stop them),
// "automaticCenterOfMass" (true) and "centerOfMass" (used when automaticCenterOfMass is false).
// Reactivating an object puts its bodies back at rest.
#include "engine/core/component.h"
#include "engine/physics/physics_types.h"
#include "engine/scene/registry.h"

namespace eng {

class PhysicsSystem;

class Rigidbody : public Component {
    TB_COMPONENT(Rigidbody, Component)
  public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void mass(float m);
    float drag() const { return drag_; }
    void drag(float d);
    float angularDrag() const { return angularDrag_; }
    void angularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void useGravity(bool g);
    bool isKinematic() const { return isKinematic_; }
    void isKinematic(bool k);
    bool detectCollisions() const { return detectCollisions_; }
    void detectCollisions(bool d);
    RigidbodyConstraints constraints() const { return constraints_; }
    void constraints(RigidbodyConstraints c);
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void maxAngularVelocity(float w);
    CollisionDetectionMode collisionDetectionMode() const { return collisionDetectionMode_; }
    void collisionDetectionMode(CollisionDetectionMode m);

    // World velocity of the centre of mass (m/s) and angular velocity (rad/s, world axes).
    Vec3 velocity() const;
    void velocity(Vec3 v);
    Vec3 angularVelocity() const;
    void angularVelocity(Vec3 w);
    Vec3 GetPointVelocity(Vec3 worldPoint) const;

    // Centre of mass in the object's frame. Setting it turns the automatic one off.
    Vec3 centerOfMass() const;
    void centerOfMass(Vec3 local);
    bool automaticCenterOfMass() const { return automaticCenterOfMass_; }
    void automaticCenterOfMass(bool a);
    void ResetCenterOfMass() { automaticCenterOfMass(true); }
    Vec3 worldCenterOfMass() const;
    Vec3 inertiaTensor() const;

    // The body's pose; setting it teleports the body now (the transform follows after the step).
    Vec3 position() const;
    void position(Vec3 p);
    Quat rotation() const;
    void rotation(Quat q);
    void MovePosition(Vec3 p);
    void MoveRotation(Quat q);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
    void AddExplosionForce(float explosionForce, Vec3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.f, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // The body in the physics world; null before the component is first enabled or without a
    // physics system.
    physics::Body* body() const { return body_; }

    static void reflect(Reflector<Rigidbody>& r);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsSystem;
    friend class Collider;
    void pushToBody();    // fields and transform moves, before a step
    void pullFromBody();  // the body's pose to the transform, after a step
    void detach() {
        body_ = nullptr;
        system_ = nullptr;
    }
    physics::Pose objectPose() const;

    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool detectCollisions_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    float maxAngularVelocity_ = 7.f;
    CollisionDetectionMode collisionDetectionMode_ = CollisionDetectionMode::Discrete;
    bool automaticCenterOfMass_ = true;
    Vec3 centerOfMass_{};

    PhysicsSystem* system_ = nullptr;
    physics::Body* body_ = nullptr;
    uint64_t stamp_ = 0;  // transform chain version after our last write
    physics::Pose written_;
};

}  // namespace eng
