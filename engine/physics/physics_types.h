#pragma once
// Value types shared by the physics world and the physics components: force modes, constraint
// flags, surface materials, poses, ray hits and the contact and trigger events of a step.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace eng {

// How a force or torque is applied. The numbers are the ones scene files store.
enum class ForceMode : int {
    Force = 0,           // newtons, over the step (mass matters)
    Impulse = 1,         // newton-seconds, at once (mass matters)
    VelocityChange = 2,  // metres per second, at once (mass ignored)
    Acceleration = 5,    // metres per second squared, over the step (mass ignored)
};

// Rigid-body freeze flags; they combine. Positions freeze along world axes, rotations about the
// body's own axes.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(int(a) | int(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(int(a) & int(b));
}
constexpr bool hasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (int(set) & int(flag)) == int(flag);
}

// Whether fast bodies are swept between steps (every mode but Discrete sweeps).
enum class CollisionDetectionMode : int {
    Discrete = 0,
    Continuous = 1,
    ContinuousDynamic = 2,
    ContinuousSpeculative = 3,
};

// How two surfaces' values are combined; when the two sides differ the higher entry wins
// (Maximum over Multiply over Minimum over Average).
enum class MaterialCombine : int { Average = 0, Multiply = 1, Minimum = 2, Maximum = 3 };

struct SurfaceMaterial {
    float friction = 0.6f;
    float bounciness = 0.f;
    MaterialCombine frictionCombine = MaterialCombine::Average;
    MaterialCombine bounceCombine = MaterialCombine::Average;
    bool operator==(const SurfaceMaterial&) const = default;
};

namespace physics {

class World;
class Body;
class Shape;
class Wheel;
class Joint;
struct JointDesc;

// A rigid placement: rotation then translation, no scale.
struct Pose {
    Vec3 position{};
    Quat rotation{};
    Vec3 transformPoint(Vec3 local) const { return position + rotation * local; }
    Vec3 inverseTransformPoint(Vec3 world) const { return rotation.inverse() * (world - position); }
    Pose operator*(const Pose& local) const {
        return {transformPoint(local.position), (rotation * local.rotation).normalized()};
    }
    Pose inverse() const {
        Quat inv = rotation.inverse();
        return {inv * -position, inv};
    }
};

// Triangle soup in a shape's own frame; shared by every shape built from it.
struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle
};

enum class ShapeType { Box, Sphere, Capsule, Mesh };

// The geometry of a collider in its object's frame (before the object's scale).
struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    Vec3 center{};
    Vec3 size{1, 1, 1};   // box
    float radius = 0.5f;  // sphere, capsule
    float height = 2.f;   // capsule, end to end
    int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
    std::shared_ptr<const TriangleMesh> mesh;
    bool convex = false;  // mesh: use its convex hull (needed on a moving body)
};

struct RaycastHit {
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
    Shape* shape = nullptr;
    Body* body = nullptr;  // the body the shape belongs to, null for static shapes
};

struct ContactPoint {
    Vec3 point{};
    Vec3 normal{};  // unit, pointing from shape b towards shape a
    float separation = 0;
};

enum class ContactPhase { Begin, Stay, End };

// One touching pair of solid shapes in one step. Shape ids stay valid after the shapes are
// gone (World::shape(id) then returns null), so an End can name a destroyed shape.
struct ContactEvent {
    ContactPhase phase = ContactPhase::Begin;
    uint32_t a = 0, b = 0;                    // shape ids, a < b
    uint32_t firstPoint = 0, pointCount = 0;  // into World::contactPoints()
    Vec3 relativeVelocity{};  // velocity of b relative to a at the contact, before the step
};

// A trigger shape and another shape overlapping (Begin), still overlapping (Stay) or no longer
// (End). When both are triggers, `trigger` is the lower id.
struct TriggerEvent {
    ContactPhase phase = ContactPhase::Begin;
    uint32_t trigger = 0, other = 0;
};

}  // namespace physics
}  // namespace eng
