/*
 * Runs the physics world on top of Bullet: it owns the bodies, shapes, wheels and joints, advances
 * them by a step and answers ray and sphere queries. Bullet calls back into the helpers here to
 * decide which pairs may meet and how two materials combine, and the user pointers of its objects
 * lead back to the engine's own. Shape edits only mark a body dirty; the flush at the start of a
 * step or a raycast rebuilds it. A step saves the velocities, lets the wheels and Bullet change
 * them, corrects the result, then compares the touching pairs with those of the step before to
 * make events.
 */
#include "engine/physics/world.h"

#include <algorithm>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/joint.h"
#include "engine/physics/wheel.h"
#include "engine/physics/wheel_solver.h"
#include "engine/physics/world_impl.h"

namespace eng::physics {

namespace {

// Ranks the combine modes so that two materials that disagree still give one answer: the higher
// rank wins, and Average yields to the rest.
int combinePriority(MaterialCombine c) {
    switch (c) {
        case MaterialCombine::Average:
            return 0;
        case MaterialCombine::Minimum:
            return 1;
        case MaterialCombine::Multiply:
            return 2;
        case MaterialCombine::Maximum:
            return 3;
    }
    return 0;
}

float combine(float a, float b, MaterialCombine ca, MaterialCombine cb) {
    // Equal ranks mean equal modes, so the result does not depend on which shape comes first.
    // Average with Multiply picks Multiply: 0.5 and 0.4 give 0.2, not 0.45.
    MaterialCombine c = combinePriority(ca) >= combinePriority(cb) ? ca : cb;
    switch (c) {
        case MaterialCombine::Average:
            return 0.5f * (a + b);
        case MaterialCombine::Minimum:
            return std::min(a, b);
        case MaterialCombine::Multiply:
            return a * b;
        case MaterialCombine::Maximum:
            return std::max(a, b);
    }
    return 0.5f * (a + b);
}

// Walks from the innermost wrapper outwards, so a child of a compound is found before the compound
// itself, and a single mesh triangle, which has no user pointer, resolves to its mesh. The
// object's tag is the last resort.
Shape* shapeOfWrap(const btCollisionObjectWrapper* w) {
    for (const btCollisionObjectWrapper* p = w; p; p = p->m_parent)
        if (auto* s = static_cast<Shape*>(p->getCollisionShape()->getUserPointer())) return s;
    const ObjectTag* tag = tagOf(w->getCollisionObject());
    return tag ? tag->shape : nullptr;
}

// Surface values of the two shapes that touch, combined as their materials ask.
bool onContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                    const btCollisionObjectWrapper* w1, int, int) {
    Shape* a = shapeOfWrap(w0);
    Shape* b = shapeOfWrap(w1);
    // Without a shape on both sides the point keeps the friction and restitution Bullet has
    // already worked out.
    if (!a || !b) return false;
    const SurfaceMaterial& ma = a->material();
    const SurfaceMaterial& mb = b->material();
    cp.m_combinedFriction =
        combine(ma.friction, mb.friction, ma.frictionCombine, mb.frictionCombine);
    cp.m_combinedRestitution =
        combine(ma.bounciness, mb.bounciness, ma.bounceCombine, mb.bounceCombine);
    return true;
}

// The tag must not be null. A body's main object names no single shape, so it counts as solid even
// when the body also has triggers.
bool isTriggerObject(const ObjectTag* t) {
    return t->shape && t->shape->isTrigger();
}

}  // namespace

// Decides whether two objects may form a pair. Objects without a tag are refused, and one body
// with collision detection off is enough to refuse the pair.
bool pairAllowed(const btCollisionObject* a, const btCollisionObject* b) {
    const ObjectTag* ta = tagOf(a);
    const ObjectTag* tb = tagOf(b);
    if (!ta || !tb) return false;
    Body* ba = ta->body;
    Body* bb = tb->body;
    if ((ba && !ba->detectCollisions()) || (bb && !bb->detectCollisions())) return false;
    // Shapes of one body do not meet each other, which includes the body's own triggers.
    if (ba && ba == bb) return false;
    // A trigger needs a body on at least one side, and a kinematic one will do; a trigger and a
    // static shape, neither with a body, are not paired.
    if (isTriggerObject(ta) || isTriggerObject(tb)) return ba || bb;
    // A solid pair needs a body that can be pushed: kinematic against kinematic or static gives no
    // contact.
    return (ba && !ba->isKinematic()) || (bb && !bb->isKinematic());
}

// Turns a Bullet object and child index into the engine's shape. The index matters only for a
// compound; the result is null for an untagged object or an empty compound.
Shape* shapeAt(const btCollisionObject* object, int index) {
    const ObjectTag* tag = tagOf(object);
    if (!tag) return nullptr;
    if (tag->shape) return tag->shape;
    // A body made of one shape carries it directly; otherwise it is a compound.
    if (auto* s = static_cast<Shape*>(object->getCollisionShape()->getUserPointer())) return s;
    auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
    int n = compound->getNumChildShapes();
    if (n == 0) return nullptr;
    // An index that names no child, such as the -1 the query callbacks start with, falls back to
    // the first child.
    if (index < 0 || index >= n) index = 0;
    return static_cast<Shape*>(compound->getChildShape(index)->getUserPointer());
}

World::World(Vec3 gravity) : impl_(std::make_unique<Impl>()), gravity_(gravity) {
    impl_->world.setGravity(toBt(gravity));
    // Bullet asks the filter when a pair enters the cache, not on each step, so a pair already
    // there keeps its old answer until it is removed and found again.
    impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->filter);
    impl_->world.getSolverInfo().m_numIterations = 10;
    // This is one global for the whole process, shared by all worlds. The function works from its
    // arguments alone, so setting it again for another world changes nothing.
    gContactAddedCallback = &onContactAdded;
}

World::~World() {
    // Everything is taken out of the Bullet world before anything is freed, because Bullet holds
    // plain pointers. Joints go first, since a constraint refers to its rigid bodies.
    for (auto& j : joints_) j->remove();
    for (auto& b : bodies_) b->setActive(false);
    for (auto& s : shapes_) s->removeFromWorld();
    // Bodies' compounds refer to shapes' leaves: free the bodies first.
    for (auto& b : bodies_)
        while (b->compound_->getNumChildShapes() > 0) b->compound_->removeChildShapeByIndex(0);
    joints_.clear();
    wheels_.clear();
    bodies_.clear();
    shapes_.clear();
}

btDiscreteDynamicsWorld& World::bullet() const {
    return impl_->world;
}

void World::setGravity(Vec3 g) {
    gravity_ = g;
    impl_->world.setGravity(toBt(g));
    // Bullet stores gravity per rigid body, so each body's flag is set again to its present value
    // once the world's gravity has changed.
    for (Body* b : bodyList_) b->setUseGravity(b->useGravity());
}

Body* World::createBody(const Pose& pose) {
    // Bodies, shapes and wheels draw ids from the same counter, so an id is not shared between
    // them. It starts at 1, which leaves 0 free to mean no shape.
    auto body = std::unique_ptr<Body>(new Body(*this, nextId_++, pose));
    Body* b = body.get();
    bodies_.push_back(std::move(body));
    // bodies_ owns the body, while bodyList_ holds the plain pointers that the loops and bodies()
    // use; both must change together.
    bodyList_.push_back(b);
    // The compound and mass properties are built before the body becomes active.
    b->rebuild();
    b->setActive(true);
    return b;
}

void World::destroyBody(Body* body) {
    if (!body) return;
    body->setActive(false);
    // Loops over a copy, so that detaching may change the body's own list meanwhile.
    for (Joint* j : std::vector<Joint*>(body->joints_)) j->detachBody(body);
    // The wheels stay owned by the world until destroyWheel; they only lose their body.
    for (Wheel* w : body->wheels_) w->body_ = nullptr;
    Pose pose = body->pose();
    // Composing the poses turns a body-relative pose into a world one, so the shape does not move:
    // with an unrotated body at x = 5, a shape at local x = 1 becomes static at x = 6. The body's
    // pose is read once, before the first shape leaves.
    for (Shape* s : std::vector<Shape*>(body->shapes_)) s->attach(nullptr, pose * s->pose());
    bodyList_.erase(std::remove(bodyList_.begin(), bodyList_.end(), body), bodyList_.end());
    bodies_.erase(std::remove_if(bodies_.begin(), bodies_.end(),
                                 [&](const std::unique_ptr<Body>& p) { return p.get() == body; }),
                  bodies_.end());
}

Shape* World::createShape(const ShapeDesc& desc, Body* body, const Pose& pose, Vec3 scale,
                          bool trigger) {
    auto shape = std::unique_ptr<Shape>(new Shape(*this, nextId_++));
    Shape* s = shape.get();
    s->desc_ = desc;
    s->scale_ = scale;
    s->trigger_ = trigger;
    s->pose_ = pose;
    s->body_ = body;
    s->buildLeaf();
    shapes_.push_back(std::move(shape));
    shapeById_[s->id()] = s;
    if (body) {
        body->shapes_.push_back(s);
        // A trigger has a collision object of its own and is no part of the compound, so the body
        // needs no rebuild. A solid shape joins the compound at the next flush.
        if (!trigger) body->markShapesDirty();
    }
    s->addToWorld();
    return s;
}

void World::destroyShape(Shape* shape) {
    if (!shape) return;
    // Must run before forgetShape, which erases the very pairs this reads to find the neighbours.
    // Without it, a sleeping body could stay hanging where its support was.
    wakeTouching(shape->id());
    shape->removeFromWorld();
    if (Body* b = shape->body_) {
        // The compound points at the leaf without owning it, so the leaf has to come out now,
        // before the shape is freed; mass and centre of mass can wait for the rebuild.
        b->dropLeaf(shape->leaf_.get());
        b->shapes_.erase(std::remove(b->shapes_.begin(), b->shapes_.end(), shape),
                         b->shapes_.end());
        b->markShapesDirty();
    }
    forgetShape(shape->id());
    shapeById_.erase(shape->id());
    shapes_.erase(std::remove_if(shapes_.begin(), shapes_.end(),
                                 [&](const std::unique_ptr<Shape>& p) { return p.get() == shape; }),
                  shapes_.end());
}

Shape* World::shape(uint32_t id) const {
    auto it = shapeById_.find(id);
    return it == shapeById_.end() ? nullptr : it->second;
}

Wheel* World::createWheel(Body* body, const Pose& localPose) {
    auto wheel = std::unique_ptr<Wheel>(new Wheel(body, nextId_++, localPose));
    Wheel* w = wheel.get();
    wheels_.push_back(std::move(wheel));
    if (body) {
        body->wheels_.push_back(w);
        // Keeps Bullet from putting a body with wheels to sleep. Only a body already in the
        // simulation is switched here.
        if (body->inWorld_) body->rb_->forceActivationState(DISABLE_DEACTIVATION);
    }
    return w;
}

void World::destroyWheel(Wheel* wheel) {
    if (!wheel) return;
    if (Body* b = wheel->body_)
        b->wheels_.erase(std::remove(b->wheels_.begin(), b->wheels_.end(), wheel),
                         b->wheels_.end());
    wheels_.erase(std::remove_if(wheels_.begin(), wheels_.end(),
                                 [&](const std::unique_ptr<Wheel>& p) { return p.get() == wheel; }),
                  wheels_.end());
}

Joint* World::createJoint(const JointDesc& desc) {
    // A joint needs a first body and cannot tie a body to itself; the connected body may be null.
    if (!desc.body || desc.body == desc.connected) return nullptr;
    auto joint = std::unique_ptr<Joint>(new Joint(*this, desc));
    Joint* j = joint.get();
    joints_.push_back(std::move(joint));
    // Both bodies list the joint, so that destroying either one can detach it.
    desc.body->joints_.push_back(j);
    if (desc.connected) desc.connected->joints_.push_back(j);
    j->build();
    j->refresh();
    return j;
}

void World::destroyJoint(Joint* joint) {
    if (!joint) return;
    // The constraint leaves Bullet before the joint that owns it is freed.
    joint->remove();
    for (Body* b : {joint->desc_.body, joint->desc_.connected})
        if (b)
            b->joints_.erase(std::remove(b->joints_.begin(), b->joints_.end(), joint),
                             b->joints_.end());
    joints_.erase(std::remove_if(joints_.begin(), joints_.end(),
                                 [&](const std::unique_ptr<Joint>& p) { return p.get() == joint; }),
                  joints_.end());
}

void World::refreshJoints(Body& body) {
    for (Joint* j : body.joints_) j->refresh();
}

// Several shape edits between two steps cost a body one rebuild, as only the dirty flag is looked
// at here.
void World::flush() {
    for (Body* b : bodyList_)
        if (b->shapesDirty_) b->rebuild();
}

void World::step(float dt) {
    // A zero or negative step changes nothing, so the events of the last real step stay readable.
    if (dt <= 0) return;
    lastDt_ = dt;
    flush();
    for (Body* b : bodyList_) {
        if (!b->inWorld_) continue;
        btRigidBody& rb = *b->rb_;
        // Saved before drag, wheels and Bullet alter them. Contact events need the speed of
        // approach, which the solver takes away, and the sweep needs the starting point. Kinematic
        // and sleeping bodies are saved too, hence the order before the skip below.
        b->preVelocity_ = toEng(rb.getLinearVelocity());
        b->preAngular_ = toEng(rb.getAngularVelocity());
        b->preCom_ = toEng(rb.getCenterOfMassPosition());
        if (b->kinematic_ || rb.getActivationState() == ISLAND_SLEEPING) continue;
        // Drag as 1 / (1 + c dt): smooth, and any value >= 0 is allowed.
        rb.setLinearVelocity(rb.getLinearVelocity() * (1.f / (1.f + b->drag_ * dt)));
        // With a drag of 1000 and dt of 0.02 the factor is 1/21, where 1 - c dt would be -19 and
        // throw the motion backwards.
        rb.setAngularVelocity(rb.getAngularVelocity() * (1.f / (1.f + b->angularDrag_ * dt)));
    }
    // The wheels' impulses go in after drag and before Bullet, so that this same step moves the
    // bodies by them.
    impl_->wheelSolver.run(*this, dt);
    // Trigger objects follow their bodies here so that Bullet tests overlaps at the current poses;
    // they are moved again after the step for queries made in between steps.
    for (Body* b : bodyList_)
        if (b->inWorld_) b->syncTriggers();

    // Zero substeps makes Bullet advance once by exactly dt, with no stored remainder and no
    // interpolation.
    impl_->world.stepSimulation(dt, 0, dt);
    // Comes before the triggers are moved below, so they follow the corrected position.
    sweepFastBodies();

    for (Body* b : bodyList_) {
        if (!b->inWorld_) continue;
        if (!b->kinematic_) {
            btRigidBody& rb = *b->rb_;
            btVector3 w = rb.getAngularVelocity();
            float len = float(w.length());
            // Scales the whole vector, which keeps the axis: 10 rad/s about y with a limit of 7
            // becomes 7 about y.
            if (len > b->maxAngularVelocity_ && len > 0)
                rb.setAngularVelocity(w * (b->maxAngularVelocity_ / len));
            b->applyLocks();
        }
        b->syncTriggers();
    }
    for (auto& j : joints_)
        if (j->inWorld_ && !j->constraint_->isEnabled()) {
            j->broken_ = true;
            j->remove();
        }
    collectEvents();
    ++steps_;
}

// Sweeps a sphere along the straight path the centre of mass took in this step and pulls the body
// back if something solid was in the way. Rotation and velocity stay as Bullet left them.
void World::sweepFastBodies() {
    for (Body* b : bodyList_) {
        if (!b->inWorld_ || b->kinematic_ || !b->continuous_ || b->ccdRadius_ <= 0) continue;
        btRigidBody& rb = *b->rb_;
        Vec3 from = b->preCom_;
        Vec3 to = toEng(rb.getCenterOfMassPosition());
        Vec3 move = to - from;
        float length = move.magnitude();
        // Short moves are left to ordinary contacts: with a radius of 0.08, only a move longer
        // than 0.1 is swept.
        if (length <= b->ccdRadius_ / 0.8f) continue;
        RaycastHit hit;
        if (!sphereQuery(*this, b->ccdRadius_, from, move, length, hit, b)) continue;
        // Stop a little short of what it met; the next step's contact takes over.
        float keep = std::max(0.f, hit.distance - 0.01f);
        btTransform t = rb.getWorldTransform();
        // A move of 2 that meets a wall after 0.5 keeps 0.49, so the body ends at 0.245 of its
        // path. A hit within the first 0.01 puts it back at its start.
        t.setOrigin(toBt(from + move * (keep / length)));
        rb.setWorldTransform(t);
        rb.setInterpolationWorldTransform(t);
        // The box in the broad phase still belongs to the old position; queries before the next
        // step would look there.
        impl_->world.updateSingleAabb(&rb);
    }
}

void World::wakeTouching(uint32_t id) {
    for (auto* table : {&touching_, &overlaps_})
        for (auto& [key, v] : *table) {
            // Finds the other half of the pair, or 0 when the pair does not involve this shape.
            uint32_t other = key.first == id ? key.second : key.second == id ? key.first : 0;
            if (Shape* s = other ? shape(other) : nullptr)
                if (Body* b = s->body()) b->wakeUp();
        }
}

// Without this, the next collectEvents would report an End for an id that no longer leads to a
// shape.
void World::forgetShape(uint32_t id) {
    for (auto* table : {&touching_, &overlaps_})
        for (auto it = table->begin(); it != table->end();)
            it = (it->first.first == id || it->first.second == id) ? table->erase(it)
                                                                   : std::next(it);
}

// Builds this step's pairs from Bullet's manifolds, then compares them with touching_ and
// overlaps_: in both is Stay, only in the new is Begin, only in the old is End. The event lists
// are valid until the next step clears them.
void World::collectEvents() {
    contactEvents_.clear();
    contactPoints_.clear();
    triggerEvents_.clear();

    struct Touch {
        std::vector<ContactPoint> points;
        Vec3 relVel{};
    };
    std::map<PairKey, Touch> touchNow;
    std::map<PairKey, bool> overlapNow;

    // Velocity of a shape's point before the step: the centre's velocity plus the turn about it. A
    // shape without a body stands still.
    auto velocityAt = [](const Shape* s, Vec3 p) {
        const Body* b = s->body();
        if (!b) return Vec3{};
        return b->preVelocity_ + Vec3::cross(b->preAngular_, p - b->preCom_);
    };

    btDispatcher& d = impl_->dispatcher;
    int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        if (count == 0) continue;
        const ObjectTag* t0 = tagOf(m->getBody0());
        const ObjectTag* t1 = tagOf(m->getBody1());
        if (!t0 || !t1) continue;
        bool triggerPair = isTriggerObject(t0) || isTriggerObject(t1);
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            float dist = float(p.getDistance());
            // Bullet keeps points that are still some way apart. Solid shapes count as touching up
            // to kContactOffset, while a trigger needs real contact or overlap.
            if (dist > (triggerPair ? 0.f : kContactOffset)) continue;
            Shape* s0 = shapeAt(m->getBody0(), p.m_index0);
            Shape* s1 = shapeAt(m->getBody1(), p.m_index1);
            // A manifold can outlast the disabling of a shape; skipping it here is what lets the
            // pair end.
            if (!s0 || !s1 || s0 == s1 || !s0->live() || !s1->live()) continue;
            // The smaller id comes first, so a pair has the same key whichever way round Bullet
            // lists it: 7 against 3 is stored as (3, 7), with the normal turned to match.
            bool swap = s1->id() < s0->id();
            Shape* a = swap ? s1 : s0;
            Shape* b = swap ? s0 : s1;
            PairKey key{a->id(), b->id()};
            if (triggerPair) {
                // Trigger pairs carry no points. The value remembers which side is the trigger; if
                // both are, the smaller id takes that role.
                overlapNow[key] = a->isTrigger();
                break;
            }
            // Manifolds that resolve to the same two shapes gather their points in one entry.
            Touch& t = touchNow[key];
            ContactPoint cp;
            cp.point = toEng((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from body 1 to body 0; ours from b to a.
            Vec3 normal = toEng(p.m_normalWorldOnB);
            cp.normal = swap ? -normal : normal;
            cp.separation = dist;
            // Velocity of b as seen from a, summed here and averaged over the points in emit. If a
            // falls at 3 onto a static b, this is 3 upwards.
            t.relVel += velocityAt(b, cp.point) - velocityAt(a, cp.point);
            t.points.push_back(cp);
        }
    }

    auto emit = [&](ContactPhase phase, PairKey key, Touch* t) {
        ContactEvent e;
        e.phase = phase;
        e.a = key.first;
        e.b = key.second;
        if (t) {
            // An event refers to its points as a range in the shared contactPoints_ list, so the
            // list and the events must be read together.
            e.firstPoint = uint32_t(contactPoints_.size());
            e.pointCount = uint32_t(t->points.size());
            contactPoints_.insert(contactPoints_.end(), t->points.begin(), t->points.end());
            e.relativeVelocity = t->relVel / float(std::max<size_t>(1, t->points.size()));
        }
        contactEvents_.push_back(e);
    };
    // The maps are sorted, so events come in order of ids, with the Ends after the Begins and
    // Stays.
    for (auto& [key, t] : touchNow)
        emit(touching_.count(key) ? ContactPhase::Stay : ContactPhase::Begin, key, &t);
    for (auto& [key, v] : touching_)
        if (!touchNow.count(key)) emit(ContactPhase::End, key, nullptr);
    // Replaced only now, as both loops above still need the old table.
    touching_.clear();
    for (auto& [key, t] : touchNow) touching_[key] = true;

    auto emitTrigger = [&](ContactPhase phase, PairKey key, bool firstIsTrigger) {
        TriggerEvent e;
        e.phase = phase;
        e.trigger = firstIsTrigger ? key.first : key.second;
        e.other = firstIsTrigger ? key.second : key.first;
        triggerEvents_.push_back(e);
    };
    for (auto& [key, first] : overlapNow)
        emitTrigger(overlaps_.count(key) ? ContactPhase::Stay : ContactPhase::Begin, key, first);
    // Uses the flag stored while the pair overlapped, so the roles in the End match those in the
    // earlier events.
    for (auto& [key, first] : overlaps_)
        if (!overlapNow.count(key)) emitTrigger(ContactPhase::End, key, first);
    overlaps_ = std::move(overlapNow);
}

namespace {
// Keeps Bullet's closest hit, but first filters objects by tag, and also records which child was
// struck, which the base class does not.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    bool hitTriggers = true;
    bool skipUndetected = false;
    const Body* ignore = nullptr;
    int childIndex = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectTag* tag = tagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!tag) return false;
        if (!hitTriggers && isTriggerObject(tag)) return false;
        if (ignore && tag->body == ignore) return false;
        if (skipUndetected && tag->body && !tag->body->detectCollisions()) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // Bullet reports a hit only if it is nearer than the last one, so the index left at the
        // end belongs to the closest hit. An object without parts gives -1.
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};
}  // namespace

bool rayQuery(const World& world, Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
              bool hitTriggers, const Body* ignore, bool skipUndetected) {
    Vec3 dir = direction.normalized();
    // A direction of no length cannot be cast. The negated comparison also refuses a distance that
    // is not a number.
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0)) return false;
    // Lets callers pass infinity: the end point stays finite, and the fraction below is scaled by
    // the same capped length.
    maxDistance = std::min(maxDistance, 1e6f);
    btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
    RayCallback cb(from, to);
    cb.hitTriggers = hitTriggers;
    cb.ignore = ignore;
    cb.skipUndetected = skipUndetected;
    world.bullet().rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    hit.point = toEng(cb.m_hitPointWorld);
    Vec3 n = toEng(cb.m_hitNormalWorld).normalized();
    // A face struck from behind would give a normal pointing along the ray; it is turned to face
    // the origin.
    if (Vec3::dot(n, dir) > 0) n = -n;
    hit.normal = n;
    // The fraction is of the full cast: 0.25 of 40 is a distance of 10.
    hit.distance = float(cb.m_closestHitFraction) * maxDistance;
    hit.shape = shapeAt(cb.m_collisionObject, cb.childIndex);
    hit.body = hit.shape ? hit.shape->body() : nullptr;
    return hit.shape != nullptr;
}

namespace {
// The sweep's counterpart of RayCallback, with fixed rules: triggers and bodies with collision
// detection off are skipped without an option.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to) {}
    const Body* ignore = nullptr;
    int childIndex = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectTag* tag = tagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!tag || isTriggerObject(tag)) return false;
        if (ignore && tag->body == ignore) return false;
        if (tag->body && !tag->body->detectCollisions()) return false;
        return ClosestConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};
}  // namespace

bool sphereQuery(const World& world, float radius, Vec3 origin, Vec3 direction, float maxDistance,
                 RaycastHit& hit, const Body* ignore) {
    Vec3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0) || !(radius > 0)) return false;
    btSphereShape sphere(radius);
    btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
    SweepCallback cb(from, to);
    cb.ignore = ignore;
    world.bullet().convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                   btTransform(btQuaternion::getIdentity(), to), cb);
    if (!cb.hasHit()) return false;
    hit.point = toEng(cb.m_hitPointWorld);
    Vec3 n = toEng(cb.m_hitNormalWorld).normalized();
    if (Vec3::dot(n, dir) > 0) n = -n;
    hit.normal = n;
    // This is how far the centre travels, not the distance to the point: a sphere of radius 0.5
    // moving straight at a wall 3 away gives 2.5.
    hit.distance = float(cb.m_closestHitFraction) * maxDistance;
    hit.shape = shapeAt(cb.m_hitCollisionObject, cb.childIndex);
    hit.body = hit.shape ? hit.shape->body() : nullptr;
    return hit.shape != nullptr;
}

bool World::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                    bool hitTriggers, const Body* ignore) const {
    // Shape edits wait for a flush, so without this the ray would test the old compounds. It
    // changes only derived state, hence the cast on a const method.
    const_cast<World*>(this)->flush();
    // The final false means that bodies with collision detection off can still be hit by this ray.
    return rayQuery(*this, origin, direction, maxDistance, hit, hitTriggers, ignore, false);
}

}  // namespace eng::physics
