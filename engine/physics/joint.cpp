/*
 * Turns a JointDesc into a Bullet constraint and decides when that constraint takes part in the
 * simulation. The constructor settles one joint frame per side from the bodies' poses at that
 * moment. build() shifts the frames to the centres of mass and makes the constraint from them, and
 * refresh() puts it into the Bullet world or takes it out as the enabled flag, the broken flag and
 * the bodies' activity require. A constraint has to leave the world before it is freed, so build()
 * and the destructor call remove() first.
 */
#include "engine/physics/joint.h"

#include <algorithm>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/world.h"
#include "engine/physics/world_impl.h"

namespace eng::physics {

namespace {

// The cross product with up vanishes when v is parallel to up, so right is tried then: (1, 0, 0)
// is served by the first line, (0, 1, 0) by the second.
Vec3 anyPerpendicular(Vec3 v) {
    Vec3 p = Vec3::cross(v, Vec3::up());
    if (p.sqrMagnitude() < 1e-6f) p = Vec3::cross(v, Vec3::right());
    return p.normalized();
}

// The three axes must be unit length, perpendicular and right-handed. Bullet's constructor takes
// the matrix row by row, so the axes end up as its columns.
Quat fromBasis(Vec3 x, Vec3 y, Vec3 z) {
    btMatrix3x3 m(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btQuaternion q;
    m.getRotation(q);
    return toEng(q);
}

// Joint frame in the body's object frame. Character and fixed joints: x is the twist axis, y the
// first swing axis. Hinges: z is the hinge axis (Bullet's convention), x the zero-angle direction.
Quat jointBasis(const JointDesc& d) {
    Vec3 axis = d.axis.normalized();
    if (axis.sqrMagnitude() == 0) axis = Vec3::right();
    // Only the part of the swing axis across the main axis counts: with axis (1, 0, 0), a swing
    // axis of (1, 1, 0) becomes (0, 1, 0). If the two are parallel nothing is left, and any
    // perpendicular is used.
    Vec3 swing = d.swingAxis - axis * Vec3::dot(d.swingAxis, axis);
    swing = swing.sqrMagnitude() < 1e-8f ? anyPerpendicular(axis) : swing.normalized();
    if (d.kind == JointKind::Hinge) return fromBasis(swing, Vec3::cross(axis, swing), axis);
    return fromBasis(axis, swing, Vec3::cross(axis, swing));
}

}  // namespace

Joint::Joint(World& world, const JointDesc& desc) : world_(&world), desc_(desc) {
    anchorA_ = {desc.anchor, jointBasis(desc)};
    Pose inWorld = desc.body->pose() * anchorA_;
    // Without a connected body the second frame stays in world coordinates.
    anchorB_ = desc.connected ? desc.connected->pose().inverse() * inWorld : inWorld;
    // Only the position is replaced. The rotation still comes from the poses, so the present
    // relative orientation remains the joint's zero.
    if (!desc.autoConfigureConnectedAnchor) anchorB_.position = desc.connectedAnchor;
}

Joint::~Joint() {
    remove();
}

void Joint::build() {
    // Bring both bodies up to date first: a rebuild builds their joints, this one included,
    // which must not happen halfway through this build (it would free a constraint in use).
    if (desc_.body) desc_.body->centerOfMass();
    if (desc_.connected) desc_.connected->centerOfMass();
    bool wasIn = inWorld_;
    // Bullet holds a plain pointer to the constraint, so it leaves the world before reset() frees
    // it.
    remove();
    constraint_.reset();
    Body* a = desc_.body;
    Body* b = desc_.connected;
    if (!a || broken_) return;
    // Bullet's body origin is the centre of mass: with that at (0, 1, 0), an anchor at (0, 1.5, 0)
    // lands at (0, 0.5, 0). The world side needs no shift.
    btTransform frameA = toBt(Pose{-a->centerOfMass(), {}} * anchorA_);
    btTransform frameB = b ? toBt(Pose{-b->centerOfMass(), {}} * anchorB_) : toBt(anchorB_);
    btRigidBody& ra = *a->rb_;
    btRigidBody& rbB = b ? *b->rb_ : btTypedConstraint::getFixedBody();
    constexpr float d2r = kDeg2Rad;
    switch (desc_.kind) {
        case JointKind::Fixed:
            constraint_ = std::make_unique<btFixedConstraint>(ra, rbB, frameA, frameB);
            break;
        case JointKind::Hinge: {
            auto h = std::make_unique<btHingeConstraint>(ra, rbB, frameA, frameB, false);
            if (desc_.useLimits) h->setLimit(desc_.minAngle * d2r, desc_.maxAngle * d2r);
            // Bullet limits the motor by impulse per step, hence force times step length: 10 N*m
            // at 0.02 s gives 0.2.
            if (desc_.useMotor)
                h->enableAngularMotor(true, desc_.motorTargetVelocity * d2r,
                                      desc_.motorForce * world_->lastStep());
            constraint_ = std::move(h);
            break;
        }
        case JointKind::Character: {
            auto c =
                std::make_unique<btGeneric6DofSpring2Constraint>(ra, rbB, frameA, frameB, RO_XYZ);
            // Equal lower and upper limits lock an axis, so the anchors stay together.
            c->setLinearLowerLimit(btVector3(0, 0, 0));
            c->setLinearUpperLimit(btVector3(0, 0, 0));
            // Bullet treats a lower limit above the upper one as a free axis, so swapped twist
            // limits are put in order.
            float lo = std::min(desc_.lowTwistLimit, desc_.highTwistLimit);
            float hi = std::max(desc_.lowTwistLimit, desc_.highTwistLimit);
            // With XYZ rotation order the middle angle is only defined within 90 degrees either
            // way, so swing 1 stops at 89: -40 becomes 40, and 120 becomes 89.
            float s1 = std::clamp(std::fabs(desc_.swing1Limit), 0.f, 89.f);
            float s2 = std::clamp(std::fabs(desc_.swing2Limit), 0.f, 177.f);
            c->setAngularLowerLimit(btVector3(lo * d2r, -s1 * d2r, -s2 * d2r));
            c->setAngularUpperLimit(btVector3(hi * d2r, s1 * d2r, s2 * d2r));
            constraint_ = std::move(c);
            break;
        }
    }
    // The threshold too is an impulse per step. An infinite force is left out, as infinity times a
    // zero step would be NaN.
    if (std::isfinite(desc_.breakForce))
        constraint_->setBreakingImpulseThreshold(desc_.breakForce * world_->lastStep());
    (void)wasIn;
    refresh();
}

// Keeps the constraint itself, so refresh() can add it again later.
void Joint::remove() {
    if (!inWorld_) return;
    world_->bullet().removeConstraint(constraint_.get());
    inWorld_ = false;
}

void Joint::refresh() {
    Body* a = desc_.body;
    Body* b = desc_.connected;
    // A missing connected body means the world, which counts as active.
    bool should = constraint_ && enabled_ && !broken_ && a && a->active() && (!b || b->active());
    if (should == inWorld_) return;
    if (should) {
        // Bullet's flag asks whether to disable collisions between the two bodies, hence the
        // negation.
        world_->bullet().addConstraint(constraint_.get(), !desc_.enableCollision);
        inWorld_ = true;
    } else {
        remove();
    }
}

void Joint::setEnabled(bool enabled) {
    enabled_ = enabled;
    refresh();
}

// Ends the joint when one of its bodies goes away. The other body's list is cleaned here, while
// the list of the body passed in is left to the caller. The broken flag keeps build() and
// refresh() from bringing the joint back.
void Joint::detachBody(Body* body) {
    remove();
    broken_ = true;
    Body* other = body == desc_.body ? desc_.connected : desc_.body;
    if (other)
        other->joints_.erase(std::remove(other->joints_.begin(), other->joints_.end(), this),
                             other->joints_.end());
    desc_.body = nullptr;
    desc_.connected = nullptr;
}

float Joint::angle() const {
    if (desc_.kind != JointKind::Hinge || !constraint_) return 0;
    // The cast holds because build() makes a btHingeConstraint for this kind.
    auto* h = static_cast<btHingeConstraint*>(constraint_.get());
    return float(h->getHingeAngle()) * kRad2Deg;
}

}  // namespace eng::physics
