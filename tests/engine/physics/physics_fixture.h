#pragma once
// Small helpers for tests that drive the physics world directly.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/joint.h"
#include "engine/physics/terrain_mesh.h"
#include "engine/physics/wheel.h"
#include "engine/physics/world.h"

namespace eng::physics::testing {

constexpr float kStep = 0.02f;

inline ShapeDesc box(Vec3 size, Vec3 center = {}) {
    ShapeDesc d;
    d.type = ShapeType::Box;
    d.size = size;
    d.center = center;
    return d;
}

inline ShapeDesc sphere(float radius, Vec3 center = {}) {
    ShapeDesc d;
    d.type = ShapeType::Sphere;
    d.radius = radius;
    d.center = center;
    return d;
}

// A static slab whose top face is at y = top.
inline Shape* ground(World& w, float top = 0, float width = 400) {
    return w.createShape(box({width, 1, 20}), nullptr, {{0, top - 0.5f, 0}, {}});
}

// A flat terrain strip along x at height y (extruded outline, as courses are built).
inline Shape* strip(World& w, std::vector<Vec2> outline, float depth = 4) {
    ShapeDesc d;
    d.type = ShapeType::Mesh;
    d.mesh = extrudeOutline(outline, depth);
    return w.createShape(d, nullptr, {});
}

inline void run(World& w, int steps) {
    for (int i = 0; i < steps; ++i) w.step(kStep);
}

inline int countEvents(const World& w, ContactPhase phase) {
    int n = 0;
    for (auto& e : w.contactEvents()) n += e.phase == phase;
    return n;
}

inline int countTriggers(const World& w, ContactPhase phase) {
    int n = 0;
    for (auto& e : w.triggerEvents()) n += e.phase == phase;
    return n;
}

// The side-on test bike: yaw 90 (forward +x), a chassis box, two wheels 1.4 m apart.
struct TestBike {
    Body* body = nullptr;
    Wheel* front = nullptr;
    Wheel* rear = nullptr;
    static constexpr float kMass = 150;
    static constexpr float kRadius = 0.35f;
    static constexpr float kTravel = 0.3f;

    TestBike(World& w, Vec3 at) {
        body = w.createBody({at, Quat::euler(0, 90, 0)});
        body->setMass(kMass);
        body->setConstraints(RigidbodyConstraints(104));
        w.createShape(box({0.3f, 0.4f, 1.2f}), body, {{0, 0.45f, 0}, {}});
        body->setCenterOfMass({0, 0.2f, 0});
        front = w.createWheel(body, {{0, 0, 0.7f}, {}});
        rear = w.createWheel(body, {{0, 0, -0.7f}, {}});
        for (Wheel* wh : {front, rear}) {
            wh->radius = kRadius;
            wh->suspensionDistance = kTravel;
            wh->suspensionSpring = {30000, 1500, 0.5f};  // damping ratio about 0.5
        }
    }
    void torque(float t) { front->motorTorque = rear->motorTorque = t; }
    void brake(float t) { front->brakeTorque = rear->brakeTorque = t; }
};

}  // namespace eng::physics::testing
