#pragma once
// The Bullet objects behind a World. Internal to engine/physics.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/wheel_solver.h"
#include "engine/physics/world.h"

namespace eng::physics {

inline const ObjectTag* tagOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
}

// Which pairs Bullet may consider: nothing of a body with collisions off, nothing within one
// body, triggers only with at least one body involved, solids only with at least one
// non-kinematic body.
bool pairAllowed(const btCollisionObject* a, const btCollisionObject* b);

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return pairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                           static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
};

// Bullet's default pools hold 4,096 contact manifolds and as many collision algorithms (4.4 MB,
// all of it written when the world is made, so resident from the start). Smaller pools change
// nothing in behaviour: past them Bullet takes further ones from the heap.
inline btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

struct World::Impl {
    btDefaultCollisionConfiguration config{collisionPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    WheelSolver wheelSolver;
};

// The shape a contact point refers to on one side of a manifold.
Shape* shapeAt(const btCollisionObject* object, int index);

}  // namespace eng::physics
