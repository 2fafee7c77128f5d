/*
 * Keeps a component's settings in its own fields and mirrors them to a body in the physics world,
 * made on first enable. Setters write the field and the body together, so a value set before the
 * body exists reaches it later through pushToBody, which onEnable calls. Around a step, pushToBody
 * carries fields and transform moves in and pullFromBody carries the pose out. Both rely on
 * written_ and stamp_, the pose and transform version last seen here, to tell outside moves from
 * their own writes. Disabling deactivates the body but keeps it, and the destructor destroys it.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/component_sync.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/wheel_collider.h"
#include "engine/physics/world.h"

namespace eng {

TB_REGISTER(Rigidbody)

void Rigidbody::reflect(Reflector<Rigidbody>& r) {
    // The fields are bound directly to the members, not the setters, so a value written this way
    // reaches the body at the next pushToBody.
    r.field("mass", &Rigidbody::mass_)
        .field("drag", &Rigidbody::drag_)
        .field("angularDrag", &Rigidbody::angularDrag_)
        .field("useGravity", &Rigidbody::useGravity_)
        .field("isKinematic", &Rigidbody::isKinematic_)
        .field("detectCollisions", &Rigidbody::detectCollisions_)
        .field("constraints", &Rigidbody::constraints_)
        .field("maxAngularVelocity", &Rigidbody::maxAngularVelocity_)
        .field("collisionDetectionMode", &Rigidbody::collisionDetectionMode_)
        .field("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass_)
        .field("centerOfMass", &Rigidbody::centerOfMass_);
    r.op("WakeUp", &Rigidbody::WakeUp).op("Sleep", &Rigidbody::Sleep);
}

Rigidbody::~Rigidbody() {
    // A component that was never enabled, or whose pointers detach() cleared, has nothing to undo
    // in the physics world.
    if (!system_ || !body_) return;
    PhysicsSystem::drop(system_->bodies_, this);
    // Colliders and wheels that moved with this body look for another owner.
    for (Collider* c : system_->colliders_)
        if (c->owner_ == this) c->owner_ = nullptr;
    for (WheelCollider* w : system_->wheels_)
        if (w->owner_ == this) w->release();
    // The body goes last, after the system's list, colliders and wheels have let go of this
    // component.
    system_->world_.destroyBody(body_);
    system_->ownersChanged_ = true;
}

physics::Pose Rigidbody::objectPose() const {
    return physics::worldPose(transform());
}

// Creates the body on the first enable and reuses it on later ones. Without a current physics
// system it does nothing, and the next enable tries again.
void Rigidbody::onEnable() {
    if (!system_) system_ = PhysicsSystem::current();
    if (!system_) return;
    physics::Pose pose = objectPose();
    if (!body_) {
        body_ = system_->world_.createBody(pose);
        body_->userData = this;
        system_->bodies_.push_back(this);
    } else {
        body_->setPose(pose);
        body_->setActive(true);
    }
    // Settings may have changed while the component was disabled, when pushToBody returns early,
    // so they are sent again here. The velocities are cleared after this call so that nothing it
    // does to the body leaves it moving.
    pushToBody();
    // A body that comes back starts at rest.
    body_->setVelocity({});
    body_->setAngularVelocity({});
    // Recording the pose and version here keeps the next pushToBody from taking the placement
    // above for an outside move.
    written_ = pose;
    stamp_ = physics::chainInfo(transform()).versions;
    system_->ownersChanged_ = true;
    // Colliders and wheels below this object may now belong to this body instead of one higher up.
    // Those without a shape or system yet are passed over.
    for (Collider* c : gameObject().getComponentsInChildren<Collider>())
        if (c->shape_) c->resolveOwner();
    for (WheelCollider* w : gameObject().getComponentsInChildren<WheelCollider>())
        if (w->system_) w->resolveOwner();
}

void Rigidbody::onDisable() {
    if (!body_) return;
    // The body and its pointer are kept, so the next onEnable takes its reuse branch instead of
    // creating a second body.
    body_->setActive(false);
    system_->ownersChanged_ = true;
    for (Collider* c : gameObject().getComponentsInChildren<Collider>())
        if (c->shape_) c->resolveOwner();
    for (WheelCollider* w : gameObject().getComponentsInChildren<WheelCollider>())
        if (w->system_) w->resolveOwner();
}

void Rigidbody::pushToBody() {
    if (!body_ || !isActiveAndEnabled()) return;
    body_->setKinematic(isKinematic_);
    // The comparison raises mass_ to at least 1e-7, so a mass_ of 0 is compared as 1e-7. The call
    // is skipped when the body already reports that value.
    if (body_->mass() != std::max(1e-7f, mass_)) body_->setMass(mass_);
    body_->setDrag(drag_);
    body_->setAngularDrag(angularDrag_);
    body_->setMaxAngularVelocity(maxAngularVelocity_);
    // Every mode other than Discrete sets the same flag, so the body does not distinguish between
    // the sweeping modes.
    body_->setContinuousCollision(collisionDetectionMode_ != CollisionDetectionMode::Discrete);
    if (body_->useGravity() != useGravity_) body_->setUseGravity(useGravity_);
    body_->setDetectCollisions(detectCollisions_);
    if (body_->constraints() != constraints_) body_->setConstraints(constraints_);
    if (!automaticCenterOfMass_)
        body_->setCenterOfMass(centerOfMass_);
    else if (body_->centerOfMassSet())
        body_->resetCenterOfMass();
    // Moved through its transform (or a parent's) since our last write: teleport.
    uint64_t versions = physics::chainInfo(transform()).versions;
    // A version different from stamp_ means something else changed the transform chain. With
    // stamp_ at 40 and a parent move taking the chain to 41, the branch runs once and stores 41,
    // so the next call skips it.
    if (versions != stamp_) {
        physics::Pose p = objectPose();
        // A kinematic body is given a target to move to, so it can push what is in its way; other
        // bodies jump straight to the pose.
        if (isKinematic_) {
            body_->movePosition(p.position);
            body_->moveRotation(p.rotation);
        } else {
            body_->setPose(p);
        }
        written_ = p;
        stamp_ = versions;
    }
}

// Copies the simulated pose to the transform, overwriting outside changes made since the last
// pushToBody.
void Rigidbody::pullFromBody() {
    if (!body_ || !isActiveAndEnabled()) return;
    if (isKinematic_) return;  // it follows its transform
    physics::Pose p = body_->pose();
    uint64_t versions = physics::chainInfo(transform()).versions;
    // A resting body leaves its transform untouched, which avoids raising the chain version for
    // nothing.
    if (physics::samePose(p, written_) && versions == stamp_) return;
    transform().setPosition(p.position);
    transform().setRotation(p.rotation);
    written_ = p;
    // The two writes above change the version, so it is read again. Keeping the earlier value
    // would make the next pushToBody treat our own write as a teleport.
    stamp_ = physics::chainInfo(transform()).versions;
}

void Rigidbody::mass(float m) {
    mass_ = m;
    if (body_) body_->setMass(m);
}
void Rigidbody::drag(float d) {
    drag_ = d;
    if (body_) body_->setDrag(d);
}
void Rigidbody::angularDrag(float d) {
    angularDrag_ = d;
    if (body_) body_->setAngularDrag(d);
}
void Rigidbody::useGravity(bool g) {
    useGravity_ = g;
    if (body_) body_->setUseGravity(g);
}
void Rigidbody::isKinematic(bool k) {
    isKinematic_ = k;
    if (body_) body_->setKinematic(k);
}
void Rigidbody::detectCollisions(bool d) {
    detectCollisions_ = d;
    if (body_) body_->setDetectCollisions(d);
}
void Rigidbody::constraints(RigidbodyConstraints c) {
    constraints_ = c;
    if (body_) body_->setConstraints(c);
}
void Rigidbody::collisionDetectionMode(CollisionDetectionMode m) {
    collisionDetectionMode_ = m;
    if (body_) body_->setContinuousCollision(m != CollisionDetectionMode::Discrete);
}
void Rigidbody::maxAngularVelocity(float w) {
    maxAngularVelocity_ = w;
    if (body_) body_->setMaxAngularVelocity(w);
}

Vec3 Rigidbody::velocity() const {
    return body_ ? body_->velocity() : Vec3{};
}
// Velocity has no field behind it, so a value set before the body exists is lost.
void Rigidbody::velocity(Vec3 v) {
    if (body_) body_->setVelocity(v);
}
Vec3 Rigidbody::angularVelocity() const {
    return body_ ? body_->angularVelocity() : Vec3{};
}
void Rigidbody::angularVelocity(Vec3 w) {
    if (body_) body_->setAngularVelocity(w);
}
Vec3 Rigidbody::GetPointVelocity(Vec3 p) const {
    return body_ ? body_->pointVelocity(p) : Vec3{};
}

Vec3 Rigidbody::centerOfMass() const {
    return body_ ? body_->centerOfMass() : centerOfMass_;
}
// The automatic flag must go off as well, or the next pushToBody would reset the centre just set.
void Rigidbody::centerOfMass(Vec3 local) {
    centerOfMass_ = local;
    automaticCenterOfMass_ = false;
    if (body_) body_->setCenterOfMass(local);
}
// Turning it off restores the stored centerOfMass_, not the centre the body had computed while it
// was automatic.
void Rigidbody::automaticCenterOfMass(bool a) {
    automaticCenterOfMass_ = a;
    if (!body_) return;
    if (a)
        body_->resetCenterOfMass();
    else
        body_->setCenterOfMass(centerOfMass_);
}
Vec3 Rigidbody::worldCenterOfMass() const {
    return body_ ? body_->worldCenterOfMass() : transform().transformPoint(centerOfMass_);
}
Vec3 Rigidbody::inertiaTensor() const {
    return body_ ? body_->inertiaTensor() : Vec3{};
}

Vec3 Rigidbody::position() const {
    return body_ ? body_->position() : transform().position();
}
// An active body takes the new position itself and, unless kinematic, passes it to the transform
// in pullFromBody. Otherwise the transform is written, and onEnable reads it from there.
void Rigidbody::position(Vec3 p) {
    if (body_ && isActiveAndEnabled())
        body_->setPosition(p);
    else
        transform().setPosition(p);
}
Quat Rigidbody::rotation() const {
    return body_ ? body_->rotation() : transform().rotation();
}
void Rigidbody::rotation(Quat q) {
    if (body_ && isActiveAndEnabled())
        body_->setRotation(q);
    else
        transform().setRotation(q);
}
// Ignored while inactive; the target is not stored for later.
void Rigidbody::MovePosition(Vec3 p) {
    if (body_ && isActiveAndEnabled()) body_->movePosition(p);
}
void Rigidbody::MoveRotation(Quat q) {
    if (body_ && isActiveAndEnabled()) body_->moveRotation(q);
}

// Forces are not queued: without a body this call and the other Add methods do nothing.
void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
    if (body_) body_->addForce(f, mode);
}
void Rigidbody::AddRelativeForce(Vec3 f, ForceMode mode) {
    if (body_) body_->addRelativeForce(f, mode);
}
void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
    if (body_) body_->addTorque(t, mode);
}
void Rigidbody::AddRelativeTorque(Vec3 t, ForceMode mode) {
    if (body_) body_->addRelativeTorque(t, mode);
}
void Rigidbody::AddForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
    if (body_) body_->addForceAtPosition(f, p, mode);
}
void Rigidbody::AddExplosionForce(float force, Vec3 centre, float radius, float upwards,
                                  ForceMode mode) {
    if (body_) body_->addExplosionForce(force, centre, radius, upwards, mode);
}

bool Rigidbody::IsSleeping() const {
    return body_ && body_->isSleeping();
}
void Rigidbody::Sleep() {
    if (body_) body_->sleep();
}
void Rigidbody::WakeUp() {
    if (body_) body_->wakeUp();
}

}  // namespace eng
