/*
 * Runs one physics step for the components and reports its contacts to game code. simulate()
 * pushes component state into the world, creates waiting joints, steps, writes moving bodies back
 * to their transforms and only then calls the listeners through dispatch(). Components find their
 * system through one global pointer, which a normal system takes over while it lives and a Scope
 * replaces for a while. The system's lists hold plain pointers, so components drop themselves when
 * destroyed and are detached when the system goes first. Physics offers gravity and ray queries on
 * the current system.
 */
#include "engine/physics/physics_system.h"

#include <algorithm>

#include "engine/core/modules.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_listener.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace eng {

namespace {
// Not owned; null while no system is current.
PhysicsSystem* gCurrent = nullptr;

// Counts the ancestors: a root gives 0, its grandchild 2.
int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

// Event ids can outlive their shapes, so callers must expect null.
Collider* colliderOf(const physics::World& w, uint32_t id) {
    physics::Shape* s = w.shape(id);
    return s ? static_cast<Collider*>(s->userData) : nullptr;
}

// The enabled components of an object that listen for contacts, gathered before any is called.
void listenersOf(Object& o, std::vector<Component*>& out) {
    // Appends without clearing, which lets trigger dispatch gather the listeners of two objects in
    // one list.
    for (auto& c : o.components())
        if (c->isActiveAndEnabled() && dynamic_cast<ContactListener*>(c.get()))
            out.push_back(c.get());
}

}  // namespace

std::unique_ptr<EngineSystem> createPhysicsSystem(const ModuleConfig&) {
    return std::make_unique<PhysicsSystem>();
}

Transform* RaycastHit::transform() const {
    // The body's object comes first, so a hit on a child collider answers with the object that
    // moves.
    if (rigidbody) return &rigidbody->transform();
    return collider ? &collider->transform() : nullptr;
}

template <class T>
void PhysicsSystem::drop(std::vector<T*>& list, T* item) {
    // Keeps the order of the remaining items, and does nothing if the item is not in the list.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
// The template's body is visible only here, while components call it from their own source files.
// Each list type therefore needs its instantiation below, or those calls do not link.
template void PhysicsSystem::drop(std::vector<Rigidbody*>&, Rigidbody*);
template void PhysicsSystem::drop(std::vector<Collider*>&, Collider*);
template void PhysicsSystem::drop(std::vector<WheelCollider*>&, WheelCollider*);
template void PhysicsSystem::drop(std::vector<Joint*>&, Joint*);

// Remembers the system it displaces, so that the destructor can make that one current again.
PhysicsSystem::PhysicsSystem() : previous_(gCurrent) {
    gCurrent = this;
    if (Engine::exists()) {
        engine_ = &Engine::get();
        engine_->addSystem(this);
    }
}

// Leaves the current pointer alone; components reach this system only through a Scope.
PhysicsSystem::PhysicsSystem(Separate) : previous_(nullptr) {
    if (Engine::exists()) {
        engine_ = &Engine::get();
        engine_->addSystem(this);
    }
}

// Scopes nest: each one restores what it found, so they must end in reverse order.
PhysicsSystem::Scope::Scope(PhysicsSystem& system) : saved_(gCurrent) {
    gCurrent = &system;
}

PhysicsSystem::Scope::~Scope() {
    gCurrent = saved_;
}

PhysicsSystem::~PhysicsSystem() {
    // Components that outlive the system keep nothing of its world.
    for (Rigidbody* b : bodies_) b->detach();
    for (Collider* c : colliders_) c->detach();
    for (WheelCollider* w : wheels_) w->detach();
    for (Joint* j : joints_) j->detach();
    // The engine may already be gone or have been replaced by another, so leaving it requires that
    // the same one is still running.
    if (engine_ && Engine::exists() && &Engine::get() == engine_) engine_->removeSystem(this);
    // If another system has become current meanwhile, its place is left untouched.
    if (gCurrent == this) gCurrent = previous_;
}

PhysicsSystem* PhysicsSystem::current() {
    return gCurrent;
}

void PhysicsSystem::simulate(float dt) {
    // The flag is read and cleared before any pushing, so a change raised during the pushes is
    // kept for the next step.
    bool owners = ownersChanged_;
    ownersChanged_ = false;
    // Counting by index stays valid even if a push makes the list grow, where an iterator could
    // dangle.
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->pushToBody();
    for (size_t i = 0; i < colliders_.size(); ++i)
        if (colliders_[i]->isActiveAndEnabled()) colliders_[i]->pushToShape(owners);
    for (size_t i = 0; i < wheels_.size(); ++i) {
        // Unlike colliders, wheels are pushed whether or not they are enabled.
        wheels_[i]->pushToWheel(owners);
        wheels_[i]->warnIfWithoutBody();
    }
    // Comes after the bodies are pushed, because a new joint takes its frames from the bodies'
    // poses. A failed attempt stays pending.
    for (size_t i = 0; i < joints_.size(); ++i)
        if (joints_[i]->pending_ && joints_[i]->isActiveAndEnabled()) joints_[i]->tryCreate();

    world_.step(dt);

    // Parents first, so that a child body's pose is written after its parent has moved.
    order_.clear();
    // Kinematic bodies are left out, so the step does not overwrite their transforms.
    for (Rigidbody* b : bodies_)
        if (b->isActiveAndEnabled() && !b->isKinematic())
            order_.push_back({depthOf(b->transform()), b});
    // Depths 2, 0, 1 are written as 0, 1, 2. In the other order, moving a parent would carry along
    // a child already placed. Equal depths keep their order in the list.
    std::stable_sort(order_.begin(), order_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [depth, b] : order_) b->pullFromBody();

    // Runs last, so that callbacks see the transforms after the step and do not change the lists
    // while the loops above walk them.
    dispatch();
}

// Calls the listeners for the step's collisions first and its triggers second. Both sides of a
// pair are told, each with the other collider as its partner.
void PhysicsSystem::dispatch() {
    Engine* engine = Engine::exists() ? &Engine::get() : nullptr;
    std::vector<Component*> targets;
    // Goes through the engine's guard when an engine exists and calls directly otherwise, as in a
    // world stepped without one.
    auto call = [&](const char* what, auto&& fn) {
        for (Component* c : targets) {
            // A listener that an earlier callback disabled or destroyed hears nothing more.
            if (!c->isActiveAndEnabled()) continue;
            // The targets are kept as components because the enabled check needs that type; the
            // listener is a separate base, reached by a dynamic cast.
            auto* l = dynamic_cast<ContactListener*>(c);
            if (engine)
                engine->guarded(what, [&] { fn(l); });
            else
                fn(l);
        }
    };

    const auto& points = world_.contactPoints();
    for (const physics::ContactEvent& e : world_.contactEvents()) {
        Collider* ca = colliderOf(world_, e.a);
        Collider* cb = colliderOf(world_, e.b);
        // If either shape is gone, neither side is called, so the survivor gets no exit callback
        // for that pair.
        if (!ca || !cb) continue;
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? ca : cb;
            Collider* other = side == 0 ? cb : ca;
            // Events describe b relative to a, with normals pointing towards a. For b both are
            // reversed, so (0, 1, 0) becomes (0, -1, 0), and each listener sees normals pointing
            // towards itself.
            float flip = side == 0 ? 1.f : -1.f;
            Collision c;
            c.collider = other;
            c.rigidbody = other->owner_;
            c.gameObject = &other->gameObject();
            c.transform = other->owner_ ? &other->owner_->transform() : &other->transform();
            c.relativeVelocity = e.relativeVelocity * flip;
            for (uint32_t i = 0; i < e.pointCount; ++i) {
                // The points of all pairs share one array: firstPoint 6 with pointCount 2 reads
                // entries 6 and 7.
                const physics::ContactPoint& p = points[e.firstPoint + i];
                c.contacts.push_back({p.point, p.normal * flip, p.separation, self, other});
            }
            targets.clear();
            // Collisions go to the object of the rigid body when there is one. A listener on a
            // child that only carries the collider is not called.
            listenersOf(self->owner_ ? self->owner_->gameObject() : self->gameObject(), targets);
            switch (e.phase) {
                case physics::ContactPhase::Begin:
                    call("onCollisionEnter", [&](ContactListener* l) { l->onCollisionEnter(c); });
                    break;
                case physics::ContactPhase::Stay:
                    call("onCollisionStay", [&](ContactListener* l) { l->onCollisionStay(c); });
                    break;
                case physics::ContactPhase::End:
                    call("onCollisionExit", [&](ContactListener* l) { l->onCollisionExit(c); });
                    break;
            }
        }
    }

    for (const physics::TriggerEvent& e : world_.triggerEvents()) {
        Collider* ct = colliderOf(world_, e.trigger);
        Collider* co = colliderOf(world_, e.other);
        if (!ct || !co) continue;
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? ct : co;
            Collider* other = side == 0 ? co : ct;
            targets.clear();
            listenersOf(self->gameObject(), targets);
            // Triggers reach the collider's own object and then the body's. The comparison keeps
            // listeners from being called twice when both are the same object.
            if (self->owner_ && &self->owner_->gameObject() != &self->gameObject())
                listenersOf(self->owner_->gameObject(), targets);
            switch (e.phase) {
                case physics::ContactPhase::Begin:
                    call("onTriggerEnter", [&](ContactListener* l) { l->onTriggerEnter(*other); });
                    break;
                case physics::ContactPhase::Stay:
                    call("onTriggerStay", [&](ContactListener* l) { l->onTriggerStay(*other); });
                    break;
                case physics::ContactPhase::End:
                    call("onTriggerExit", [&](ContactListener* l) { l->onTriggerExit(*other); });
                    break;
            }
        }
    }
}

Vec3 Physics::gravity() {
    PhysicsSystem* s = PhysicsSystem::current();
    // With no system the answer is ordinary earth gravity, so callers need no check.
    return s ? s->world().gravity() : Vec3{0, -9.81f, 0};
}

void Physics::gravity(Vec3 g) {
    // Without a current system the value is dropped, not remembered for a later one.
    if (PhysicsSystem* s = PhysicsSystem::current()) s->world().setGravity(g);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      bool hitTriggers) {
    PhysicsSystem* s = PhysicsSystem::current();
    // On this return and on a miss, hit keeps its old contents, so read it only after a true
    // result.
    if (!s) return false;
    physics::RaycastHit h;
    if (!s->world().raycast(origin, direction, maxDistance, h, hitTriggers)) return false;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    hit.collider = h.shape ? static_cast<Collider*>(h.shape->userData) : nullptr;
    hit.rigidbody = h.body ? static_cast<Rigidbody*>(h.body->userData) : nullptr;
    // A hit counts only if its shape leads back to a collider component; hit has been filled in by
    // then even when this returns false.
    return hit.collider != nullptr;
}

// For callers who only need a yes or no; the hit details are thrown away.
bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, hitTriggers);
}

}  // namespace eng
