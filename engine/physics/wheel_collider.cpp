/*
 * Keeps a scene component and a simulated wheel in step. Enabling registers the component with the
 * physics system, then looks for a rigid body at or above its object and creates the wheel on that
 * body. Later pushes copy the settings into the wheel, and search for the body again when the
 * chain of parents has changed. The queries read the simulated wheel back and give neutral answers
 * while there is none. A set wheel_ implies a set owner_ and system_.
 */
#include "engine/physics/wheel_collider.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/component_sync.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel.h"

namespace eng {

TB_REGISTER(WheelCollider)

void JointSpring::reflect(RecordReflector<JointSpring>& r) {
    r.field("spring", &JointSpring::spring)
        .field("damper", &JointSpring::damper)
        .field("targetPosition", &JointSpring::targetPosition);
}

void WheelFrictionCurve::reflect(RecordReflector<WheelFrictionCurve>& r) {
    r.field("extremumSlip", &WheelFrictionCurve::extremumSlip)
        .field("extremumValue", &WheelFrictionCurve::extremumValue)
        .field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip)
        .field("asymptoteValue", &WheelFrictionCurve::asymptoteValue)
        .field("stiffness", &WheelFrictionCurve::stiffness);
}

// The strings are the scene keys, so renaming a member must leave its string alone. The wheel,
// owner and stamps are left out because resolveOwner rebuilds them.
void WheelCollider::reflect(Reflector<WheelCollider>& r) {
    r.field("center", &WheelCollider::center_)
        .field("radius", &WheelCollider::radius_)
        .field("suspensionDistance", &WheelCollider::suspensionDistance_)
        .field("suspensionSpring", &WheelCollider::suspensionSpring_)
        .field("mass", &WheelCollider::mass_)
        .field("forceAppPointDistance", &WheelCollider::forceAppPointDistance_)
        .field("wheelDampingRate", &WheelCollider::wheelDampingRate_)
        .field("forwardFriction", &WheelCollider::forwardFriction_)
        .field("sidewaysFriction", &WheelCollider::sidewaysFriction_)
        .field("motorTorque", &WheelCollider::motorTorque_)
        .field("brakeTorque", &WheelCollider::brakeTorque_)
        .field("steerAngle", &WheelCollider::steerAngle_);
}

namespace {
// Filled by position, so the order here must match the members of physics::FrictionCurve.
physics::FrictionCurve curve(const WheelFrictionCurve& c) {
    return {c.extremumSlip, c.extremumValue, c.asymptoteSlip, c.asymptoteValue, c.stiffness};
}

// The nearest usable body wins, starting with the object itself. A disabled one, or one without a
// simulated body yet, is passed over and the search goes on upwards.
Rigidbody* owningBody(const Transform& t) {
    for (const Transform* p = &t; p; p = p->parent())
        if (auto* rb = p->gameObject().getComponent<Rigidbody>())
            if (rb->isActiveAndEnabled() && rb->body()) return rb;
    return nullptr;
}
}  // namespace

WheelCollider::~WheelCollider() {
    // Null when enabling never found a system or detach() cut the link; there is then no list
    // entry or wheel to give back.
    if (!system_) return;
    PhysicsSystem::drop(system_->wheels_, this);
    release();
}

// Leaves system_ and the registration in place, so resolveOwner can create another wheel
// afterwards.
void WheelCollider::release() {
    if (wheel_ && system_) system_->world_.destroyWheel(wheel_);
    wheel_ = nullptr;
    owner_ = nullptr;
}

void WheelCollider::onEnable() {
    // Registration outlasts disabling, so enabling again does not add a second entry.
    if (!system_) {
        system_ = PhysicsSystem::current();
        if (!system_) return;
        system_->wheels_.push_back(this);
    }
    resolveOwner();
    if (wheel_) wheel_->enabled = true;
}

void WheelCollider::onDisable() {
    if (wheel_) wheel_->enabled = false;
}

void WheelCollider::resolveOwner() {
    if (!system_) return;
    // A disabled component counts as having no body, so resolving in that state destroys its
    // wheel.
    Rigidbody* rb = isActiveAndEnabled() ? owningBody(transform()) : nullptr;
    physics::ChainInfo c = physics::chainInfo(transform());
    chain_ = c.parents;
    // The same Rigidbody may have got a new simulated body, which the old wheel is not attached
    // to.
    if (rb != owner_ || (wheel_ && rb && wheel_->body() != rb->body())) {
        // Read before release() destroys the wheel, so the new one keeps turning at the same
        // speed.
        float spin = wheel_ ? wheel_->spinSpeed() : 0.f;
        release();
        if (rb) {
            wheel_ = system_->world_.createWheel(
                rb->body(), physics::relativePose(transform(), rb->transform()));
            wheel_->userData = this;
            wheel_->setSpinSpeed(spin);
            owner_ = rb;
        }
    }
    if (wheel_) wheel_->setLocalPose(physics::relativePose(transform(), owner_->transform()));
    // With chain_ and stamp_ both current, the push below copies settings and does not call back
    // into this method.
    stamp_ = c.versions;
    pushToWheel(false);
}

// Told at a physics step, not while a scene is built or torn down, when the body above may not
// have come up yet or may already be gone.
void WheelCollider::warnIfWithoutBody() {
    if (wheel_ || warned_ || !isActiveAndEnabled()) return;
    warned_ = true;
    Log::warning("WheelCollider on " + gameObject().path() + " has no rigid body to belong to");
}

// Setters only store values; they reach the simulation here.
void WheelCollider::pushToWheel(bool ownersChanged) {
    if (!system_) return;
    physics::ChainInfo c = physics::chainInfo(transform());
    if (ownersChanged || c.parents != chain_) return resolveOwner();
    if (!wheel_) return;
    if (c.versions != stamp_) {
        wheel_->setLocalPose(physics::relativePose(transform(), owner_->transform()));
        stamp_ = c.versions;
    }
    physics::Wheel& w = *wheel_;
    w.center = center_;
    w.radius = radius_;
    w.suspensionDistance = suspensionDistance_;
    w.suspensionSpring = {suspensionSpring_.spring, suspensionSpring_.damper,
                          suspensionSpring_.targetPosition};
    w.mass = mass_;
    w.forceAppPointDistance = forceAppPointDistance_;
    w.wheelDampingRate = wheelDampingRate_;
    w.forwardFriction = curve(forwardFriction_);
    w.sidewaysFriction = curve(sidewaysFriction_);
    w.motorTorque = motorTorque_;
    // The solver uses this as a symmetric limit, so -50 becomes 0 here. Motor torque keeps its
    // sign and can drive backwards.
    w.brakeTorque = std::max(0.f, brakeTorque_);
    w.steerAngle = steerAngle_;
    w.enabled = isActiveAndEnabled();
}

bool WheelCollider::isGrounded() const {
    // The enabled test matters because the wheel's own flag stays as the last step left it until
    // the solver next runs.
    return wheel_ && wheel_->enabled && wheel_->isGrounded();
}
float WheelCollider::rpm() const {
    return wheel_ ? wheel_->rpm() : 0.f;
}
float WheelCollider::sprungMass() const {
    return wheel_ ? wheel_->sprungMass() : 0.f;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    if (wheel_) return wheel_->getWorldPose(position, rotation);
    // Without a body: the hub fully extended below the centre, not spinning.
    Quat q = transform().rotation();
    // An unrotated object at height 1 with a zero center and the default 0.3 puts the hub at 0.7.
    position = transform().transformPoint(center_) - q * Vec3::up() * suspensionDistance_;
    rotation = (q * Quat::angleAxis(steerAngle_, Vec3::up())).normalized();
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    physics::WheelGroundHit h;
    // On false, hit is left untouched.
    if (!wheel_ || !wheel_->enabled || !wheel_->getGroundHit(h)) return false;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.forwardDir = h.forwardDir;
    hit.sidewaysDir = h.sidewaysDir;
    hit.force = h.force;
    hit.forwardSlip = h.forwardSlip;
    hit.sidewaysSlip = h.sidewaysSlip;
    // Looked up by id, and a shape that is not found leaves the collider null while the hit still
    // counts.
    physics::Shape* shape = system_->world_.shape(h.shapeId);
    hit.collider = shape ? static_cast<Collider*>(shape->userData) : nullptr;
    return true;
}

}  // namespace eng
