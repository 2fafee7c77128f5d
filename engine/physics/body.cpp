/*
 * Wraps a Bullet rigid body whose origin is the centre of mass, while callers see the pose of the
 * object; com_ is the offset between the two, and every conversion goes through it. rebuild()
 * derives the centre of mass, inertia and collision shape from the enabled solid shapes, then
 * hands over to applyMassProps(), which ends in applyLocks() so that frozen axes survive each
 * change of mass. Shape changes mark the body dirty, and setActive() rebuilds a dirty body before
 * adding it to the world. Triggers stay out of the compound and are placed separately.
 */
#include "engine/physics/bullet_convert.h"
#include "engine/physics/joint.h"
#include "engine/physics/wheel.h"
#include "engine/physics/world.h"
#include "engine/physics/world_impl.h"

namespace eng::physics {

namespace {
// Inertia of a body without solid shapes: a solid ball of radius 0.5 m.
constexpr float kDefaultInertiaPerKg = 0.1f;
// Keeps the mass above zero: Bullet takes zero mass as immovable, and setMass() divides by the old
// mass.
constexpr float kMinMass = 1e-7f;
constexpr float kSleepLinear = 0.05f;   // m/s
constexpr float kSleepAngular = 0.05f;  // rad/s
}  // namespace

Body::Body(World& world, uint32_t id, const Pose& pose)
    : world_(&world), id_(id), placed_(pose.position) {
    compound_ = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, compound_.get(),
                                                  btVector3(1, 1, 1) * kDefaultInertiaPerKg);
    rb_ = std::make_unique<btRigidBody>(info);
    rb_->setWorldTransform(toBt(pose));
    rb_->setInterpolationWorldTransform(rb_->getWorldTransform());
    rb_->setFlags(BT_DISABLE_WORLD_GRAVITY);  // no gyroscopic term; gravity set per body
    rb_->setDamping(0, 0);                    // drag is applied by the world, without a cap at 1
    rb_->setSleepingThresholds(kSleepLinear, kSleepAngular);
    // Bullet calls its contact-added callback only for pairs in which an object carries this flag.
    rb_->setCollisionFlags(rb_->getCollisionFlags() |
                           btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // Leads from a Bullet object back to this body; the tag is a member, so the pointer lives as
    // long as the body does.
    tag_.body = this;
    rb_->setUserPointer(&tag_);
    setUseGravity(true);
}

Body::~Body() = default;

// Takes the rotated offset off Bullet's origin: with com_ (0, 0.5, 0), no rotation and Bullet at
// (2, 3.5, 0), the object is at (2, 3, 0). On a frozen axis that round trip could leave a rounding
// error, so a value within 1e-4 of the placed one is returned as exactly the placed one.
Pose Body::pose() const {
    const btTransform& t = rb_->getWorldTransform();
    Quat q = toEng(t.getRotation());
    Vec3 p = toEng(t.getOrigin()) - q * com_;
    const RigidbodyConstraints axes[] = {RigidbodyConstraints::FreezePositionX,
                                         RigidbodyConstraints::FreezePositionY,
                                         RigidbodyConstraints::FreezePositionZ};
    for (int i = 0; i < 3; ++i)
        if (hasFlag(constraints_, axes[i]) && std::fabs(p[i] - placed_[i]) < 1e-4f)
            p[i] = placed_[i];
    return {p, q};
}

void Body::setPose(const Pose& p) {
    placed_ = p.position;
    Quat q = p.rotation.normalized();
    btTransform t(toBt(q), toBt(p.position + q * com_));
    rb_->setWorldTransform(t);
    // Rotation locks hold the new orientation's axes at once: the world inertia follows it, and
    // spin about a frozen axis of the new pose is dropped as the locks do on every other change.
    rb_->updateInertiaTensor();
    auto free = [&](RigidbodyConstraints f) { return hasFlag(constraints_, f) ? 0.f : 1.f; };
    const btVector3 angular(free(RigidbodyConstraints::FreezeRotationX),
                            free(RigidbodyConstraints::FreezeRotationY),
                            free(RigidbodyConstraints::FreezeRotationZ));
    if (!kinematic_ && angular != btVector3(1, 1, 1)) {
        // A vector times a matrix multiplies by the transpose, which for a rotation takes world
        // axes to body axes; the next line masks the frozen ones and turns the result back.
        btVector3 local = rb_->getAngularVelocity() * t.getBasis();
        rb_->setAngularVelocity(t.getBasis() * (local * angular));
    }
    // Moving the interpolation transform along makes this a teleport: Bullet derives a kinematic
    // body's velocity from the gap between the two transforms, and here there is none.
    rb_->setInterpolationWorldTransform(t);
    rb_->setInterpolationLinearVelocity(rb_->getLinearVelocity());
    rb_->setInterpolationAngularVelocity(rb_->getAngularVelocity());
    if (inWorld_) {
        // Refreshes the broadphase box now, so that the body is found at its new place before the
        // next step.
        world_->bullet().updateSingleAabb(rb_.get());
        if (!kinematic_) rb_->activate(true);
    }
    syncTriggers();
}

void Body::setPosition(Vec3 p) {
    setPose({p, rotation()});
}
void Body::setRotation(Quat q) {
    setPose({position(), q});
}

// For a kinematic body only the world transform moves. The interpolation transform stays behind,
// and from that gap Bullet's step works out the velocity with which the body pushes others.
void Body::movePosition(Vec3 p) {
    if (!kinematic_) return setPosition(p);
    placed_ = p;
    Quat q = rotation();
    rb_->setWorldTransform(btTransform(toBt(q), toBt(p + q * com_)));
}

void Body::moveRotation(Quat q) {
    if (!kinematic_) return setRotation(q);
    // Read before the turn, so the body rotates about the object's origin and the centre of mass
    // swings around it.
    Vec3 p = position();
    q = q.normalized();
    rb_->setWorldTransform(btTransform(toBt(q), toBt(p + q * com_)));
}

void Body::setMass(float mass) {
    // Clamped before the comparison, so setting zero twice changes nothing the second time.
    mass = std::max(kMinMass, mass);
    if (mass == mass_) return;
    // Keep the velocity; scale the inertia with the mass.
    inertia_ = inertia_ * (mass / mass_);
    mass_ = mass;
    applyMassProps();
}

// Copies the world's gravity at the time of the call; a later change of it reaches the body only
// through another call. It is an acceleration, which Bullet turns into a force using the body's
// mass.
void Body::setUseGravity(bool use) {
    useGravity_ = use;
    rb_->setGravity(use ? toBt(world_->gravity()) : btVector3(0, 0, 0));
}

void Body::setKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    for (Shape* s : shapes_)
        if (s->desc().type == ShapeType::Mesh && !s->desc().convex) s->replaceLeaf();
    markShapesDirty();
    rebuild();
    // Taken out and added again because setActive() picks the activation state from kinematic_.
    readdToWorld();
}

void Body::setDetectCollisions(bool detect) {
    if (detectCollisions_ == detect) return;
    detectCollisions_ = detect;
    readdToWorld();
}

void Body::setConstraints(RigidbodyConstraints c) {
    // Read while the old constraints still apply: a newly frozen axis is pinned where the body is
    // now, and one that was already frozen keeps its placed value.
    placed_ = pose().position;
    constraints_ = c;
    applyLocks();
    // A body asleep under its locks moves again once they change.
    if (inWorld_ && !kinematic_) rb_->activate(true);
}

Vec3 Body::velocity() const {
    return toEng(rb_->getLinearVelocity());
}

void Body::setVelocity(Vec3 v) {
    if (kinematic_) return;
    // The linear factor is 0 on frozen axes, so no velocity gets in along them. A zero velocity is
    // stored too, but does not wake a sleeping body.
    rb_->setLinearVelocity(toBt(v) * rb_->getLinearFactor());
    if (inWorld_ && v.sqrMagnitude() > 0) rb_->activate(true);
}

Vec3 Body::angularVelocity() const {
    return toEng(rb_->getAngularVelocity());
}

void Body::setAngularVelocity(Vec3 w) {
    if (kinematic_) return;
    rb_->setAngularVelocity(toBt(w));
    // The spin is written whole first; applyLocks() then takes out the part about the frozen body
    // axes.
    applyLocks();
    if (inWorld_ && w.sqrMagnitude() > 0) rb_->activate(true);
}

// Adds the spin's share at the arm from the centre of mass: turning at 2 rad/s about y, a point 3
// m out along x moves 6 m/s faster along -z than the centre.
Vec3 Body::pointVelocity(Vec3 p) const {
    return toEng(rb_->getVelocityInLocalPoint(toBt(p) - rb_->getCenterOfMassPosition()));
}

Vec3 Body::worldCenterOfMass() const {
    return toEng(refreshed().rb_->getCenterOfMassPosition());
}

void Body::setCenterOfMass(Vec3 local) {
    // Set even when the value is unchanged, because it stops rebuild() from computing the centre
    // from the shapes.
    comExplicit_ = true;
    if (local == com_) return;
    Vec3 old = com_;
    com_ = local;
    comChanged(old);
}

void Body::resetCenterOfMass() {
    comExplicit_ = false;
    markShapesDirty();
    rebuild();
}

// Expects com_ to hold the new value already, hence the old one as a parameter.
void Body::comChanged(Vec3 oldCom) {
    // The object stays where it is; the Bullet body (which sits at the centre of mass) moves.
    const btTransform& t = rb_->getWorldTransform();
    Quat q = toEng(t.getRotation());
    Vec3 origin = toEng(t.getOrigin()) - q * oldCom;
    btVector3 shift = toBt(q * (com_ - oldCom));
    // The velocity is that of the centre of mass, so it is carried over to the new point; without
    // the cross product a spinning object would change its motion.
    rb_->setLinearVelocity(rb_->getLinearVelocity() + rb_->getAngularVelocity().cross(shift));
    btTransform nt(t.getRotation(), toBt(origin + q * com_));
    rb_->setWorldTransform(nt);
    rb_->setInterpolationWorldTransform(nt);
    markShapesDirty();
    rebuild();
    // Bullet stores joint frames relative to the centre of mass, so they are stale once it moves.
    for (Joint* j : joints_) j->build();
}

bool Body::isSleeping() const {
    return rb_->getActivationState() == ISLAND_SLEEPING;
}

void Body::sleep() {
    // Bodies in the world that are kinematic or carry wheels have deactivation disabled and do not
    // sleep.
    if (kinematic_ || rb_->getActivationState() == DISABLE_DEACTIVATION) return;
    rb_->setLinearVelocity(btVector3(0, 0, 0));
    rb_->setAngularVelocity(btVector3(0, 0, 0));
    rb_->setActivationState(ISLAND_SLEEPING);
}

void Body::wakeUp() {
    if (inWorld_) rb_->activate(true);
}

// Force and Acceleration add up in Bullet until the step, while Impulse and VelocityChange alter
// the velocity at once. The mass-free modes multiply by the mass that Bullet divides by later: 3
// m/s² on 5 kg is applied as 15 N. On an inactive body the call is dropped, not kept for later.
void Body::addForce(Vec3 f, ForceMode mode) {
    if (kinematic_ || !active_) return;
    switch (mode) {
        case ForceMode::Force:
            rb_->applyCentralForce(toBt(f));
            break;
        case ForceMode::Acceleration:
            rb_->applyCentralForce(toBt(f * mass_));
            break;
        case ForceMode::Impulse:
            rb_->applyCentralImpulse(toBt(f));
            break;
        case ForceMode::VelocityChange:
            rb_->applyCentralImpulse(toBt(f * mass_));
            break;
    }
    rb_->activate(true);
}

void Body::addRelativeForce(Vec3 f, ForceMode mode) {
    addForce(rotation() * f, mode);
}

void Body::addTorque(Vec3 t, ForceMode mode) {
    if (kinematic_ || !active_) return;
    btVector3 bt = toBt(t);
    switch (mode) {
        case ForceMode::Force:
            rb_->applyTorque(bt);
            break;
        case ForceMode::Impulse:
            rb_->applyTorqueImpulse(bt);
            break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Mass-free modes change the angular velocity directly (about the free axes).
            btVector3 dw = bt * rb_->getAngularFactor();
            btMatrix3x3 basis = rb_->getWorldTransform().getBasis();
            btVector3 local = dw * basis;  // into body axes
            local *=
                toBt({hasFlag(constraints_, RigidbodyConstraints::FreezeRotationX) ? 0.f : 1.f,
                      hasFlag(constraints_, RigidbodyConstraints::FreezeRotationY) ? 0.f : 1.f,
                      hasFlag(constraints_, RigidbodyConstraints::FreezeRotationZ) ? 0.f : 1.f});
            dw = basis * local;
            // The spin is changed directly, not through Bullet's torque sum, so an acceleration
            // needs the step length: 10 rad/s² over 0.02 s adds 0.2 rad/s.
            if (mode == ForceMode::Acceleration) dw *= world_->lastStep();
            rb_->setAngularVelocity(rb_->getAngularVelocity() + dw);
            break;
        }
    }
    rb_->activate(true);
}

void Body::addRelativeTorque(Vec3 t, ForceMode mode) {
    addTorque(rotation() * t, mode);
}

void Body::addForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
    if (kinematic_ || !active_) return;
    // The arm runs from the centre of mass; a force off that point also turns the body. In the
    // mass-free modes the spin gained still depends on the inertia.
    btVector3 rel = toBt(p) - rb_->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            rb_->applyForce(toBt(f), rel);
            break;
        case ForceMode::Acceleration:
            rb_->applyForce(toBt(f * mass_), rel);
            break;
        case ForceMode::Impulse:
            rb_->applyImpulse(toBt(f), rel);
            break;
        case ForceMode::VelocityChange:
            rb_->applyImpulse(toBt(f * mass_), rel);
            break;
    }
    rb_->activate(true);
}

// Falls back to the centre of mass when no enabled solid exists; the negative bestD marks that
// nothing was found yet.
Vec3 Body::closestPoint(Vec3 p) const {
    Vec3 best = worldCenterOfMass();
    float bestD = -1;
    for (Shape* s : shapes_) {
        if (!s->enabled() || s->isTrigger()) continue;
        Vec3 q = s->closestPoint(p);
        float d = (q - p).sqrMagnitude();
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = q;
        }
    }
    return best;
}

void Body::addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier,
                             ForceMode mode) {
    if (kinematic_ || !active_) return;
    Vec3 at = closestPoint(centre);
    float distance = (at - centre).magnitude();
    if (radius > 0 && distance > radius) return;
    // Falls off linearly to nothing at the radius: force 100, radius 5 and distance 2 give 60. A
    // radius of zero or less means full force at any distance.
    float strength = radius > 0 ? force * (1.f - distance / radius) : force;
    // The lowered centre bends only the direction upwards; distance and strength use the real one.
    Vec3 from = centre - Vec3::up() * upwardsModifier;
    Vec3 dir = (at - from).normalized();
    // The direction is zero when the nearest point and the lowered centre coincide; then the
    // centre of mass gives it, and failing that, straight up.
    if (dir.sqrMagnitude() == 0) dir = (worldCenterOfMass() - from).normalized();
    if (dir.sqrMagnitude() == 0) dir = Vec3::up();
    addForceAtPosition(dir * strength, at, mode);
}

// Position locks are world axes and fit Bullet's linear factor. Rotation locks are body axes,
// which its world-space angular factor cannot express, so their inverse inertia is zeroed instead.
void Body::applyLocks() {
    auto free = [&](RigidbodyConstraints f) { return hasFlag(constraints_, f) ? 0.f : 1.f; };
    btVector3 linear(free(RigidbodyConstraints::FreezePositionX),
                     free(RigidbodyConstraints::FreezePositionY),
                     free(RigidbodyConstraints::FreezePositionZ));
    btVector3 angular(free(RigidbodyConstraints::FreezeRotationX),
                      free(RigidbodyConstraints::FreezeRotationY),
                      free(RigidbodyConstraints::FreezeRotationZ));
    rb_->setLinearFactor(linear);
    // Rotation locks hold the body's own axes: no inverse inertia and no spin about them.
    if (!kinematic_) {
        btVector3 inv(inertia_.x > 0 ? 1 / inertia_.x : 0, inertia_.y > 0 ? 1 / inertia_.y : 0,
                      inertia_.z > 0 ? 1 / inertia_.z : 0);
        rb_->setInvInertiaDiagLocal(inv * angular);
        // Bullet caches the inverse inertia in world axes; without this call the solver would go
        // on using the old one.
        rb_->updateInertiaTensor();
        rb_->setLinearVelocity(rb_->getLinearVelocity() * linear);
        btMatrix3x3 basis = rb_->getWorldTransform().getBasis();
        btVector3 local = rb_->getAngularVelocity() * basis;
        rb_->setAngularVelocity(basis * (local * angular));
    }
}

void Body::applyMassProps() {
    if (kinematic_) {
        rb_->setMassProps(0, btVector3(0, 0, 0));
        rb_->setCollisionFlags(rb_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb_->setLinearVelocity(btVector3(0, 0, 0));
        rb_->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        rb_->setCollisionFlags(rb_->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rb_->setMassProps(mass_, toBt(inertia_));
    }
    // Must follow setMassProps(), which writes the full inverse inertia and so undoes the rotation
    // locks.
    applyLocks();
    setUseGravity(useGravity_);
}

void Body::dropLeaf(btCollisionShape* leaf) {
    if (!leaf) return;
    // A lone solid may be the body's root shape itself, so the compound takes its place before the
    // leaf goes.
    bool had = rb_->getCollisionShape() == leaf;
    if (had) rb_->setCollisionShape(compound_.get());
    for (int i = 0; i < compound_->getNumChildShapes(); ++i)
        if (compound_->getChildShape(i) == leaf) had = true;
    if (!had) return;
    compound_->removeChildShape(leaf);
    if (inWorld_)
        world_->impl_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(
            rb_->getBroadphaseHandle(), &world_->impl_->dispatcher);
    markShapesDirty();
}

void Body::rebuild() {
    shapesDirty_ = false;
    // Taken from the back, since removal by index moves the last child into the gap.
    while (compound_->getNumChildShapes() > 0)
        compound_->removeChildShapeByIndex(compound_->getNumChildShapes() - 1);

    std::vector<Shape*> solids;
    for (Shape* s : shapes_)
        if (s->enabled() && !s->isTrigger() && s->leaf_) solids.push_back(s);

    // Each solid's centre and volume in the body's object frame.
    struct Piece {
        Shape* shape;
        btTransform inObject;  // leaf frame in the object frame
        Vec3 centre;
        float volume;
    };
    std::vector<Piece> pieces;
    float totalVolume = 0;
    Vec3 weighted{};
    for (Shape* s : solids) {
        btTransform inObject = toBt(s->pose_ * s->leafPoseInObject());
        btVector3 lo, hi;
        s->leaf_->getAabb(btTransform::getIdentity(), lo, hi);
        // The middle of the leaf's bounding box stands for its centre of mass.
        Vec3 centre = toEng(inObject * ((lo + hi) * 0.5f));
        float v = s->volume();
        pieces.push_back({s, inObject, centre, v});
        totalVolume += v;
        weighted += centre * v;
    }
    if (!comExplicit_) {
        // Weighted by volume: a solid of volume 1 at x = 0 and one of volume 3 at x = 4 put the
        // centre at x = 3. Without volume it is the object's origin.
        Vec3 com = totalVolume > 0 ? weighted / totalVolume : Vec3{};
        if (!(com == com_)) {
            Vec3 old = com_;
            com_ = com;
            // Move the Bullet body so the object stays put (rebuild is re-entered clean).
            const btTransform& t = rb_->getWorldTransform();
            Quat q = toEng(t.getRotation());
            Vec3 origin = toEng(t.getOrigin()) - q * old;
            btTransform nt(t.getRotation(), toBt(origin + q * com_));
            rb_->setWorldTransform(nt);
            rb_->setInterpolationWorldTransform(nt);
            for (Joint* j : joints_) j->build();
        }
    }
    btTransform toCom(btQuaternion::getIdentity(), toBt(-com_));
    btMatrix3x3 inertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const Piece& p : pieces) {
        btTransform child = toCom * p.inObject;
        compound_->addChildShape(child, p.shape->leaf_.get());
        // Solids without volume still join the compound and collide; they just add no inertia.
        if (totalVolume <= 0) continue;
        // All solids share one density, so each gets mass in proportion to its volume.
        float m = mass_ * p.volume / totalVolume;
        btVector3 local;
        p.shape->leaf_->calculateLocalInertia(m, local);
        btMatrix3x3 r = child.getBasis();
        btMatrix3x3 diag(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
        btMatrix3x3 rotated = r * diag * r.transpose();
        btVector3 d = toBt(p.centre - com_);
        btScalar dd = d.length2();
        // Parallel axis theorem: a 2 kg piece 3 m along x adds 18 about y and about z, and nothing
        // about x.
        btMatrix3x3 shift(dd - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                          dd - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                          dd - d.z() * d.z());
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) inertia[i][j] += rotated[i][j] + shift[i][j] * m;
    }
    compound_->recalculateLocalAabb();
    // One solid right at the centre of mass needs no compound around it (cheaper contacts).
    btCollisionShape* single = nullptr;
    if (pieces.size() == 1) {
        btTransform child = toCom * pieces[0].inObject;
        if (child.getOrigin().length2() < 1e-12f && child.getRotation().getAngle() < 1e-6f)
            single = pieces[0].shape->leaf_.get();
    }
    rb_->setCollisionShape(single ? single : static_cast<btCollisionShape*>(compound_.get()));
    // For continuous collision: a step longer than the thinnest solid's half size is swept with
    // a ball a little smaller than that half size.
    float thinnest = 0;
    for (const Piece& p : pieces) {
        btVector3 lo, hi;
        p.shape->leaf_->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        // A 2 x 1 x 0.4 box has a thinnest half size of 0.2, which gives a sweep radius of 0.16.
        // Flat solids with a zero half size are passed over, and with no other solid the radius is
        // 0.
        float m = float(std::min({half.x(), half.y(), half.z()}));
        if (m > 0 && (thinnest == 0 || m < thinnest)) thinnest = m;
    }
    ccdRadius_ = 0.8f * thinnest;
    if (totalVolume > 0)
        inertia_ = {std::max(float(inertia[0][0]), 1e-6f), std::max(float(inertia[1][1]), 1e-6f),
                    std::max(float(inertia[2][2]), 1e-6f)};
    else
        inertia_ = Vec3::one() * (mass_ * kDefaultInertiaPerKg);
    applyMassProps();
    if (inWorld_) {
        world_->impl_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(
            rb_->getBroadphaseHandle(), &world_->impl_->dispatcher);
        world_->bullet().updateSingleAabb(rb_.get());
    }
}

void Body::syncTriggers() {
    for (Shape* s : shapes_)
        if (s->trigger_) s->placeObject();
}

// A body outside the world needs nothing here, as setActive() reads the current state when it is
// added.
void Body::readdToWorld() {
    if (!inWorld_) return;
    setActive(false);
    setActive(true);
}

void Body::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    auto& bw = world_->bullet();
    if (active) {
        // Rebuilt before it is added, so the world never sees the body with an outdated shape or
        // mass.
        if (shapesDirty_) rebuild();
        bw.addRigidBody(rb_.get(), 1, -1);
        inWorld_ = true;
        // The world's gravity may have changed while the body was out.
        setUseGravity(useGravity_);
        // Sleep is disabled for a kinematic body and one with wheels; others start awake with a
        // fresh sleep timer.
        bool awake = kinematic_ || !wheels_.empty();
        rb_->forceActivationState(awake ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        rb_->setDeactivationTime(0);
        for (Shape* s : shapes_) s->addToWorld();
        world_->refreshJoints(*this);
    } else {
        // Neighbours are woken first, while the shapes are still in the world. The joints go
        // before the body, because Bullet's constraints refer to it.
        for (Shape* s : shapes_) world_->wakeTouching(s->id());
        for (Joint* j : joints_) j->remove();
        for (Shape* s : shapes_) s->removeFromWorld();
        bw.removeRigidBody(rb_.get());
        inWorld_ = false;
    }
}

// Unlike addForceAtPosition(), this neither checks the state of the body nor wakes it; the caller
// has to see to both.
void Body::impulse(Vec3 j, Vec3 p) {
    rb_->applyImpulse(toBt(j), toBt(p) - rb_->getCenterOfMassPosition());
}

}  // namespace eng::physics
