#pragma once
// The step of every body's wheels. Internal to engine/physics.
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/world.h"

namespace eng::physics {

bool rayQuery(const World& world, Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
              bool hitTriggers, const Body* ignore, bool skipUndetected);

// The first shape a sphere meets as it moves from origin along direction; solid shapes only.
bool sphereQuery(const World& world, float radius, Vec3 origin, Vec3 direction, float maxDistance,
                 RaycastHit& hit, const Body* ignore);

// Each step, body by body: every enabled wheel looks for the ground; a grounded wheel becomes a
// contact carrying its suspension load, and the contacts' bump-stop, brake and grip impulses are
// solved together over a few iterations before the sum is applied to the body (and the ground).
// The world owns one solver; its lists are reused from step to step.
class WheelSolver {
  public:
    // Casts every wheel, then applies suspension, drive, brake and grip impulses to the bodies.
    void run(World& world, float dt);

    // The body's velocity as the wheels change it during the step, and what an impulse does.
    struct BodyMotion {
        btVector3 velocity, angularVelocity;
        btVector3 velocityAtStart, angularVelocityAtStart;  // what the damper sees
        btVector3 linearFactor;
        float inverseMass = 0;
        btMatrix3x3 inverseInertia;
        btVector3 centreOfMass;

        void applyImpulse(const btVector3& impulse, const btVector3& arm);
        // Inverse of the effective mass for an impulse along `direction` at `arm`.
        float inverseMassAlong(const btVector3& direction, const btVector3& arm) const;
    };

    // A grounded wheel during the step, with the impulses accumulated on it so far.
    struct Contact {
        Wheel* wheel = nullptr;
        btVector3 arm;    // contact point relative to the centre of mass
        btVector3 point;  // where the force acts
        btVector3 normal, forward, side;
        btVector3 groundVelocity;
        Body* ground = nullptr;  // a body that takes the opposite impulse, or null
        float radius = 0, inertia = 0;
        float suspensionImpulse = 0;  // spring and damper, this step
        float inverseMassNormal = 0, inverseMassForward = 0, inverseMassSide = 0;
        float bumpStopSpeed = 0;  // the approach speed the end of the travel allows
        float normalImpulse = 0, forwardImpulse = 0, sideImpulse = 0, brakeImpulse = 0;
        float forwardGrip = 0, sideGrip = 0;
        bool wall = false;  // the tyre's side against a steep face: no load, no grip, no brake

        btVector3 relativeVelocity(const BodyMotion& motion) const;
    };

    struct WheelFrame;
    struct GroundHit;
    struct WallHit;

  private:
    // The body's enabled wheels and the share of its mass each carries; false when it has none.
    bool gatherWheels(Body& body);
    BodyMotion motionOf(const Body& body, float dt) const;
    // Spins each wheel, finds its ground and turns the grounded ones into contacts.
    void makeContacts(const World& world, Body& body, BodyMotion& motion, float dt);
    // Motor torque and spin damping.
    static void spinUp(Wheel& wheel, float inertia, float dt);
    // No ground under the wheel: no load, and only the brake slows its spin.
    static void spinInTheAir(Wheel& wheel, float inertia, float dt);
    // The contact of a grounded wheel, with its spring and damper impulse already applied.
    static Contact contactOf(Wheel& wheel, const WheelFrame& frame, const GroundHit& ground,
                             const Body& body, BodyMotion& motion, float gravity, float dt);
    // The tyre pressed against a face too steep for its suspension to climb, held outside it.
    static Contact wallContactOf(Wheel& wheel, const WallHit& wall, BodyMotion& motion, float dt);
    static void solveContact(Contact& contact, BodyMotion& motion, float dt);
    void applyContacts(Body& body, const BodyMotion& motion, float dt);
    void advanceSpins(float dt);

    std::vector<Wheel*> wheels_;
    std::vector<btVector3> arms_;
    std::vector<float> sprungMasses_;
    std::vector<Contact> contacts_;
};

}  // namespace eng::physics
