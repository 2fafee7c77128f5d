#pragma once
// The step of every body's wheels. Internal to engine/physics.
#include "engine/physics/world.h"

namespace eng::physics {

bool rayQuery(const World& world, Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
              bool hitTriggers, const Body* ignore, bool skipUndetected);

// The first shape a sphere meets as it moves from origin along direction; solid shapes only.
bool sphereQuery(const World& world, float radius, Vec3 origin, Vec3 direction, float maxDistance,
                 RaycastHit& hit, const Body* ignore);

struct WheelSolver {
    // Casts every wheel, then applies suspension, drive, brake and grip impulses to the bodies.
    static void run(World& world, float dt);
};

}  // namespace eng::physics
