#pragma once
// The physics system of the frame loop. Each physics step (after every behaviour's fixedUpdate)
// it takes the transforms and fields of the physics components, steps the world by the fixed
// step, writes the bodies' poses back to their transforms and calls the contact and trigger
// callbacks. Create one before loading scenes (the game runtime does, as the "physics" module;
// tests make their own):
//
//   eng::Engine engine;
//   eng::PhysicsSystem physics;   // joins the running engine, leaves it when destroyed
//
// Physics: queries for game code.
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/world.h"

namespace eng {

class Rigidbody;
class Collider;
class WheelCollider;
class Joint;

struct RaycastHit {
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform() const;
};

class PhysicsSystem : public EngineSystem {
  public:
    PhysicsSystem();
    // A second world beside the current one, stepped with it by the engine: components join it
    // only while a Scope makes it current, so nothing in it meets anything in the other.
    struct Separate {};
    explicit PhysicsSystem(Separate);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The system components talk to (the last one made), or null.
    static PhysicsSystem* current();
    // Makes a system current for the components that are enabled (first joined) meanwhile.
    class Scope {
      public:
        explicit Scope(PhysicsSystem& system);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        PhysicsSystem* saved_;
    };
    physics::World& world() { return world_; }

    void simulate(float dt) override;
    uint64_t steps() const { return world_.stepCount(); }

  private:
    friend class Rigidbody;
    friend class Collider;
    friend class WheelCollider;
    friend class Joint;
    template <class T>
    static void drop(std::vector<T*>& list, T* item);
    void dispatch();

    physics::World world_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<WheelCollider*> wheels_;
    std::vector<Joint*> joints_;
    std::vector<std::pair<int, Rigidbody*>> order_;  // write-back order, kept to save allocations
    bool ownersChanged_ = false;  // a rigid body came or went: colliders look again
    Engine* engine_ = nullptr;
    PhysicsSystem* previous_ = nullptr;
};

struct ModuleConfig;
std::unique_ptr<EngineSystem> createPhysicsSystem(const ModuleConfig& config);

class Physics {
  public:
    static Vec3 gravity();
    static void gravity(Vec3 g);
    // The closest collider the ray meets within maxDistance (triggers too unless told not to).
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        bool hitTriggers = true);
    static bool Raycast(Vec3 origin, Vec3 direction,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        bool hitTriggers = true);
};

}  // namespace eng
