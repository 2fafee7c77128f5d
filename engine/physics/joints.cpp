/*
 * Carries the joint components' settings into physics joints in the world of the current
 * PhysicsSystem. The first successful onEnable() joins the system's list, and tryCreate() then
 * fills a JointDesc, with describe() adding what the concrete type needs. While a body is missing
 * the component stays pending and PhysicsSystem::simulate() tries again before the step. Disabling
 * keeps the physics joint and its frames, whereas a changed setting goes through rebuild(), which
 * replaces it.
 */
#include "engine/physics/joints.h"

#include "engine/core/object.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace eng {

TB_REGISTER(Joint)
TB_REGISTER(CharacterJoint)
TB_REGISTER(HingeJoint)
TB_REGISTER(FixedJoint)

void JointLimits::reflect(RecordReflector<JointLimits>& r) {
    r.field("min", &JointLimits::min).field("max", &JointLimits::max);
}

void JointMotor::reflect(RecordReflector<JointMotor>& r) {
    r.field("targetVelocity", &JointMotor::targetVelocity).field("force", &JointMotor::force);
}

void Joint::reflect(Reflector<Joint>& r) {
    // Only settings are listed; system_, joint_ and pending_ are run-time state.
    r.field("connectedBody", &Joint::connectedBody_)
        .field("anchor", &Joint::anchor_)
        .field("axis", &Joint::axis_)
        .field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor_)
        .field("connectedAnchor", &Joint::connectedAnchor_)
        .field("enableCollision", &Joint::enableCollision_)
        .field("breakForce", &Joint::breakForce_);
}

// A component that joined no system, or was detached from it, has nothing to undo. Otherwise it
// leaves the list, so that simulate() does not reach a destroyed component.
Joint::~Joint() {
    if (!system_) return;
    PhysicsSystem::drop(system_->joints_, this);
    release();
}

void Joint::release() {
    if (joint_ && system_) system_->world_.destroyJoint(joint_);
    // tryCreate() refuses to run while joint_ is set, so it has to be cleared here.
    joint_ = nullptr;
}

void Joint::onEnable() {
    // The list is joined once and kept through later disabling. With no current system, the next
    // onEnable() looks again.
    if (!system_) {
        system_ = PhysicsSystem::current();
        if (!system_) return;
        system_->joints_.push_back(this);
    }
    // An existing joint is switched back on with its old frames, not measured again from the
    // present poses.
    if (joint_)
        joint_->setEnabled(true);
    else
        tryCreate();
}

void Joint::onDisable() {
    if (joint_) joint_->setEnabled(false);
}

bool Joint::tryCreate() {
    // Set before the checks, so that an early return leaves the joint waiting for the next step.
    pending_ = true;
    if (!system_ || joint_) return false;
    Rigidbody* own = getComponent<Rigidbody>();
    if (!own || !own->body()) return false;
    Rigidbody* other = connectedBody_.get();
    // An assigned body that is not ready makes the joint wait; only an empty reference ties it to
    // the world.
    if (other && !other->body()) return false;
    if (other == own) return false;
    physics::JointDesc d;
    d.body = own->body();
    d.connected = other ? other->body() : nullptr;
    d.anchor = anchor_;
    d.axis = axis_;
    d.autoConfigureConnectedAnchor = autoConfigureConnectedAnchor_;
    d.connectedAnchor = connectedAnchor_;
    d.enableCollision = enableCollision_;
    // The default is the largest finite float, about 3.4e38, which becomes infinity here and so
    // sets no breaking threshold.
    d.breakForce = breakForce_ >= 1e30f ? std::numeric_limits<float>::infinity() : breakForce_;
    // Comes after the shared fields, so the concrete type has the last word on the description.
    describe(d);
    joint_ = system_->world_.createJoint(d);
    if (!joint_) return false;
    joint_->userData = this;
    // rebuild() can run on a disabled component, but a new physics joint starts enabled.
    if (!isActiveAndEnabled()) joint_->setEnabled(false);
    pending_ = false;
    return true;
}

// Before a system is joined the changed setting is merely stored. Afterwards the new joint takes
// its frames from the current poses, so a hinge counts its angle from there.
void Joint::rebuild() {
    if (!system_) return;
    release();
    tryCreate();
}

// A live joint gives the anchor in use, including one worked out automatically; otherwise the
// stored setting is returned.
Vec3 Joint::connectedAnchor() const {
    return joint_ ? joint_->connectedAnchor() : connectedAnchor_;
}

// A joint still waiting to be created counts as unbroken.
bool Joint::broken() const {
    return joint_ && joint_->broken();
}

void CharacterJoint::reflect(Reflector<CharacterJoint>& r) {
    r.field("swingAxis", &CharacterJoint::swingAxis_)
        .field("lowTwistLimit", &CharacterJoint::lowTwistLimit_)
        .field("highTwistLimit", &CharacterJoint::highTwistLimit_)
        .field("swing1Limit", &CharacterJoint::swing1Limit_)
        .field("swing2Limit", &CharacterJoint::swing2Limit_);
}

// Takes the four limits together so that the joint is rebuilt once, not four times.
void CharacterJoint::setLimits(float lowTwist, float highTwist, float swing1, float swing2) {
    lowTwistLimit_ = lowTwist;
    highTwistLimit_ = highTwist;
    swing1Limit_ = swing1;
    swing2Limit_ = swing2;
    rebuild();
}

void CharacterJoint::describe(physics::JointDesc& d) const {
    d.kind = physics::JointKind::Character;
    d.swingAxis = swingAxis_;
    // Limits are passed on as set; the physics joint orders the twist pair and clamps the swings.
    d.lowTwistLimit = lowTwistLimit_;
    d.highTwistLimit = highTwistLimit_;
    d.swing1Limit = swing1Limit_;
    d.swing2Limit = swing2Limit_;
}

void HingeJoint::reflect(Reflector<HingeJoint>& r) {
    r.field("useLimits", &HingeJoint::useLimits_)
        .field("limits", &HingeJoint::limits_)
        .field("useMotor", &HingeJoint::useMotor_)
        .field("motor", &HingeJoint::motor_);
}

void HingeJoint::describe(physics::JointDesc& d) const {
    d.kind = physics::JointKind::Hinge;
    d.useLimits = useLimits_;
    // Limits and motor values go along even when switched off, since the physics joint checks the
    // flags before using them.
    d.minAngle = limits_.min;
    d.maxAngle = limits_.max;
    d.useMotor = useMotor_;
    d.motorTargetVelocity = motor_.targetVelocity;
    d.motorForce = motor_.force;
}

float HingeJoint::angle() const {
    return joint() ? joint()->angle() : 0.f;
}

void FixedJoint::describe(physics::JointDesc& d) const {
    d.kind = physics::JointKind::Fixed;
}

}  // namespace eng
