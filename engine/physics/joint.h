#pragma once
// Joints between two bodies (or a body and the world): fixed, hinge, and the character joint
// of rag dolls (a twist range about its axis and two swing ranges).
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/physics/physics_types.h"

class btTypedConstraint;

namespace eng::physics {

enum class JointKind { Fixed, Hinge, Character };

struct JointDesc {
    JointKind kind = JointKind::Fixed;
    Body* body = nullptr;       // required
    Body* connected = nullptr;  // null: fixed to the world
    // In the body's object frame.
    Vec3 anchor{};
    Vec3 axis{1, 0, 0};       // hinge axis; twist axis of a character joint
    Vec3 swingAxis{0, 1, 0};  // character joint: first swing axis
    // Where the anchor sits on the connected body (its object frame, or the world). When
    // automatic it is taken from the bodies' poses when the joint is made.
    bool autoConfigureConnectedAnchor = true;
    Vec3 connectedAnchor{};
    // Hinge limits and motor, degrees and degrees per second.
    bool useLimits = false;
    float minAngle = 0, maxAngle = 0;
    bool useMotor = false;
    float motorTargetVelocity = 0, motorForce = 0;
    // Character joint ranges, degrees.
    float lowTwistLimit = -20, highTwistLimit = 70, swing1Limit = 40, swing2Limit = 40;
    bool enableCollision = false;
    float breakForce = std::numeric_limits<float>::infinity();
};

class Joint {
  public:
    ~Joint();
    Joint(const Joint&) = delete;
    Joint& operator=(const Joint&) = delete;

    const JointDesc& desc() const { return desc_; }
    Body* body() const { return desc_.body; }
    Body* connectedBody() const { return desc_.connected; }
    // A joint breaks when its load passes breakForce, or when one of its bodies is destroyed.
    bool broken() const { return broken_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Hinge: current angle in degrees.
    float angle() const;
    // The anchor of the connected side, in its object frame (or the world).
    Vec3 connectedAnchor() const { return anchorB_.position; }

    void* userData = nullptr;

  private:
    friend class World;
    friend class Body;
    Joint(World& world, const JointDesc& desc);
    void build();    // (re)creates the Bullet constraint from the frames
    void remove();   // out of the Bullet world
    void refresh();  // in the Bullet world when enabled, unbroken and both bodies active
    void detachBody(Body* body);

    World* world_;
    JointDesc desc_;
    Pose anchorA_;  // joint frame in the body's object frame
    Pose anchorB_;  // joint frame in the connected object frame (or the world)
    std::unique_ptr<btTypedConstraint> constraint_;
    bool inWorld_ = false;
    bool enabled_ = true;
    bool broken_ = false;
};

}  // namespace eng::physics
