#pragma once
// Joint components for rag dolls. A joint sits on an object with a rigid body and ties it to
// "connectedBody" (or to the world when that is empty) at "anchor" (in the object's frame).
// "connectedAnchor" is taken from the bodies' poses when the joint first comes to life, unless
// "autoConfigureConnectedAnchor" is false. Connected bodies do not collide with each other
// unless "enableCollision". A joint whose load passes "breakForce" (N) breaks for good.
// A joint waits while either body is disabled or inactive.
//
// CharacterJoint: "axis" is the twist axis with "lowTwistLimit"/"highTwistLimit" (degrees),
// "swingAxis" swings up to "swing1Limit", the axis across both up to "swing2Limit".
// HingeJoint: turns about "axis"; "useLimits" with "limits" {"min", "max"} (degrees),
// "useMotor" with "motor" {"targetVelocity" (degrees/s), "force" (N*m)}.
// FixedJoint: holds the two bodies together as they were.
#include <limits>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/physics_types.h"
#include "engine/scene/registry.h"

namespace eng {

class Rigidbody;
class PhysicsSystem;

struct JointLimits {
    float min = 0, max = 0;
    static void reflect(RecordReflector<JointLimits>& r);
};

struct JointMotor {
    float targetVelocity = 0, force = 0;
    static void reflect(RecordReflector<JointMotor>& r);
};

class Joint : public Component {
    TB_COMPONENT(Joint, Component)
  public:
    ~Joint() override;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void connectedBody(Rigidbody* b) {
        connectedBody_.reset(b);
        rebuild();
    }
    Vec3 anchor() const { return anchor_; }
    void anchor(Vec3 a) {
        anchor_ = a;
        rebuild();
    }
    Vec3 axis() const { return axis_; }
    void axis(Vec3 a) {
        axis_ = a;
        rebuild();
    }
    Vec3 connectedAnchor() const;
    void connectedAnchor(Vec3 a) {
        connectedAnchor_ = a;
        autoConfigureConnectedAnchor_ = false;
        rebuild();
    }
    bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
    bool enableCollision() const { return enableCollision_; }
    void enableCollision(bool e) {
        enableCollision_ = e;
        rebuild();
    }
    float breakForce() const { return breakForce_; }
    void breakForce(float f) {
        breakForce_ = f;
        rebuild();
    }
    bool broken() const;

    physics::Joint* joint() const { return joint_; }
    static void reflect(Reflector<Joint>& r);

  protected:
    Joint() = default;
    void onEnable() override;
    void onDisable() override;
    virtual void describe(physics::JointDesc& d) const = 0;
    void rebuild();  // after a change of settings: the joint is made again from the current poses

  private:
    friend class PhysicsSystem;
    bool tryCreate();  // false while a body is missing
    void release();
    void detach() {
        joint_ = nullptr;
        system_ = nullptr;
    }

    Ref<Rigidbody> connectedBody_;
    Vec3 anchor_{};
    Vec3 axis_{1, 0, 0};
    Vec3 connectedAnchor_{};
    bool autoConfigureConnectedAnchor_ = true;
    bool enableCollision_ = false;
    float breakForce_ = std::numeric_limits<float>::max();  // finite, so scene files can hold it

    PhysicsSystem* system_ = nullptr;
    physics::Joint* joint_ = nullptr;
    bool pending_ = false;
};

class CharacterJoint : public Joint {
    TB_COMPONENT(CharacterJoint, Joint)
  public:
    Vec3 swingAxis() const { return swingAxis_; }
    void swingAxis(Vec3 a) {
        swingAxis_ = a;
        rebuild();
    }
    float lowTwistLimit() const { return lowTwistLimit_; }
    float highTwistLimit() const { return highTwistLimit_; }
    float swing1Limit() const { return swing1Limit_; }
    float swing2Limit() const { return swing2Limit_; }
    void setLimits(float lowTwist, float highTwist, float swing1, float swing2);
    static void reflect(Reflector<CharacterJoint>& r);

  protected:
    void describe(physics::JointDesc& d) const override;

  private:
    Vec3 swingAxis_{0, 1, 0};
    float lowTwistLimit_ = -20, highTwistLimit_ = 70, swing1Limit_ = 40, swing2Limit_ = 40;
};

class HingeJoint : public Joint {
    TB_COMPONENT(HingeJoint, Joint)
  public:
    bool useLimits() const { return useLimits_; }
    void useLimits(bool u) {
        useLimits_ = u;
        rebuild();
    }
    const JointLimits& limits() const { return limits_; }
    void limits(const JointLimits& l) {
        limits_ = l;
        rebuild();
    }
    bool useMotor() const { return useMotor_; }
    void useMotor(bool u) {
        useMotor_ = u;
        rebuild();
    }
    const JointMotor& motor() const { return motor_; }
    void motor(const JointMotor& m) {
        motor_ = m;
        rebuild();
    }
    // Degrees from the pose the joint was made in.
    float angle() const;
    static void reflect(Reflector<HingeJoint>& r);

  protected:
    void describe(physics::JointDesc& d) const override;

  private:
    bool useLimits_ = false;
    JointLimits limits_;
    bool useMotor_ = false;
    JointMotor motor_;
};

class FixedJoint : public Joint {
    TB_COMPONENT(FixedJoint, Joint)

  protected:
    void describe(physics::JointDesc& d) const override;
};

}  // namespace eng
