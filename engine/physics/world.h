#pragma once
// The physics world on Bullet: rigid bodies made of shapes, static shapes, trigger volumes,
// raycast wheels and joints, stepped at a fixed step. It knows nothing of scene objects; the
// physics components drive it and read its events.
//
// Frames: a body's pose is the pose of its object (origin and rotation), not of its centre of
// mass. A shape that belongs to a body is placed relative to the body's object; a static shape
// is placed in the world. Angles are in degrees at this interface except angular velocities,
// which are in radians per second (world axes).
//
// Contacts and triggers: after every step the world lists the pairs of shapes that touch
// (contactEvents) and the trigger overlaps (triggerEvents), each as Begin, Stay or End. A pair
// ends when the shapes part, when either is disabled or when its body leaves the simulation; the
// End comes with the next step. A shape that is destroyed drops out of its pairs silently.
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/physics_types.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;
class btCollisionObject;
class btStridingMeshInterface;
class btDiscreteDynamicsWorld;
class btTypedConstraint;

namespace eng::physics {

// What Bullet's user pointer of every collision object points to.
struct ObjectTag {
    Body* body = nullptr;    // owning body (also for a body's trigger shapes)
    Shape* shape = nullptr;  // set for objects that stand for one shape (static shapes, triggers)
};

class Shape {
  public:
    ~Shape();
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    uint32_t id() const { return id_; }
    World& world() const { return *world_; }
    // The body this shape moves with, null for a static shape.
    Body* body() const { return body_; }
    // Moves the shape to a body (pose relative to the body's object) or to the world (body null,
    // pose in the world).
    void attach(Body* body, const Pose& pose);

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);

    const ShapeDesc& desc() const { return desc_; }
    void setDesc(const ShapeDesc& desc);
    const Pose& pose() const { return pose_; }
    void setPose(const Pose& pose);
    // Scale of the shape's object (relative to the body's object, or the world scale when static).
    Vec3 scale() const { return scale_; }
    void setScale(Vec3 scale);
    const SurfaceMaterial& material() const { return material_; }
    void setMaterial(const SurfaceMaterial& m) { material_ = m; }

    // Pose of the shape's object in the world.
    Pose worldPose() const;
    // The point of the shape closest to p (p itself when inside); mesh shapes use their bounds.
    Vec3 closestPoint(Vec3 p) const;
    // Volume in cubic metres (mesh shapes: their bounding box).
    float volume() const;
    // Whether it takes part in the simulation now (enabled, and its body if any is active).
    bool live() const;

    void* userData = nullptr;

  private:
    friend class World;
    friend class Body;
    Shape(World& world, uint32_t id);
    void buildLeaf();
    void replaceLeaf();  // after a change of geometry or scale
    void placeObject();  // own collision object: static shapes and triggers
    void addToWorld();
    void removeFromWorld();
    bool needsOwnObject() const { return !body_ || trigger_; }
    Pose leafPoseInObject() const;  // centre offset (scaled) within the object frame

    World* world_;
    uint32_t id_;
    Body* body_ = nullptr;
    bool enabled_ = true;
    bool trigger_ = false;
    ShapeDesc desc_;
    Pose pose_;
    Vec3 scale_{1, 1, 1};
    SurfaceMaterial material_;
    ObjectTag tag_;
    std::unique_ptr<btCollisionShape> leaf_;
    std::unique_ptr<btStridingMeshInterface> meshData_;
    std::vector<float> meshVertices_;  // scaled copy the mesh shape points into
    std::unique_ptr<btCollisionObject> object_;
    bool objectInWorld_ = false;
    bool builtConvex_ = false;
};

class Body {
  public:
    ~Body();
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    uint32_t id() const { return id_; }
    World& world() const { return *world_; }

    // In the simulation or not (a disabled component or an inactive object is not).
    bool active() const { return active_; }
    void setActive(bool active);

    // Pose of the body's object. Setting it teleports (no velocity change).
    Pose pose() const;
    Vec3 position() const { return pose().position; }
    Quat rotation() const { return pose().rotation; }
    void setPose(const Pose& pose);
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    // Kinematic bodies move there over the next step (pushing what they meet); others teleport.
    void movePosition(Vec3 p);
    void moveRotation(Quat q);

    float mass() const { return mass_; }
    void setMass(float mass);
    float drag() const { return drag_; }
    void setDrag(float drag) { drag_ = std::max(0.f, drag); }
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d) { angularDrag_ = std::max(0.f, d); }
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float w) { maxAngularVelocity_ = std::max(0.f, w); }
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool kinematic);
    bool detectCollisions() const { return detectCollisions_; }
    void setDetectCollisions(bool detect);
    RigidbodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidbodyConstraints c);
    // Off (the default): a fast small body may pass through thin things between two steps.
    // On: a move longer than the body's thinnest half size is swept and stops at what it meets.
    bool continuousCollision() const { return continuous_; }
    void setContinuousCollision(bool on) { continuous_ = on; }

    // Velocity of the centre of mass and angular velocity in rad/s, both in world axes.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    Vec3 pointVelocity(Vec3 worldPoint) const;

    // Centre of mass in the body's object frame; computed from the solid shapes until set.
    Vec3 centerOfMass() const { return refreshed().com_; }
    void setCenterOfMass(Vec3 local);
    void resetCenterOfMass();
    bool centerOfMassSet() const { return comExplicit_; }
    Vec3 worldCenterOfMass() const;
    // Principal moments of inertia about the centre of mass, in the body's axes.
    Vec3 inertiaTensor() const { return refreshed().inertia_; }

    bool isSleeping() const;
    void sleep();
    void wakeUp();

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    // A blast of `force` at `centre`: full strength at the centre falling linearly to nothing at
    // `radius` (radius 0: no fall-off), measured to the body's closest point; it pushes from a
    // centre moved down by `upwardsModifier`, so a positive modifier also lifts. Bodies beyond
    // the radius are untouched.
    void addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0.f,
                           ForceMode mode = ForceMode::Force);
    // The point of the body's solid shapes closest to p (the centre of mass if it has none).
    Vec3 closestPoint(Vec3 p) const;

    const std::vector<Shape*>& shapes() const { return shapes_; }
    const std::vector<Wheel*>& wheels() const { return wheels_; }

    void* userData = nullptr;

  private:
    friend class World;
    friend class Shape;
    friend class Wheel;
    friend class Joint;
    friend class WheelSolver;
    Body(World& world, uint32_t id, const Pose& pose);
    void markShapesDirty() { shapesDirty_ = true; }
    // Up to date after shape changes (they are otherwise applied at the next step).
    const Body& refreshed() const {
        if (shapesDirty_) const_cast<Body*>(this)->rebuild();
        return *this;
    }
    void dropLeaf(btCollisionShape* leaf);  // takes a shape out of the compound at once
    void rebuild();                         // compound children, centre of mass and mass properties
    void applyMassProps();
    void applyLocks();
    void readdToWorld();
    void syncTriggers();  // moves this body's trigger objects to it
    void comChanged(Vec3 oldCom);
    bool dynamic() const { return !kinematic_; }
    void impulse(Vec3 impulse, Vec3 worldPoint);

    World* world_;
    uint32_t id_;
    ObjectTag tag_;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> rb_;
    bool active_ = false;
    bool inWorld_ = false;
    bool shapesDirty_ = true;
    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    bool detectCollisions_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    bool continuous_ = false;
    float ccdRadius_ = 0;
    Vec3 com_{};
    bool comExplicit_ = false;
    // Object position when last placed; a frozen axis reads back exactly this value (the
    // centre-of-mass round trip would otherwise leave rounding noise on it).
    Vec3 placed_{};
    Vec3 inertia_{1, 1, 1};
    std::vector<Shape*> shapes_;
    std::vector<Wheel*> wheels_;
    std::vector<Joint*> joints_;
    // Velocities at the start of the step, for the relative velocity of contacts.
    Vec3 preVelocity_{}, preAngular_{}, preCom_{};
};

class World {
  public:
    explicit World(Vec3 gravity = {0, -9.81f, 0});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);

    // New bodies are active, with mass 1, drag 0, angular drag 0.05 and gravity on.
    Body* createBody(const Pose& pose);
    // Its shapes stay where they are as static shapes; its wheels and joints stop working.
    void destroyBody(Body* body);
    Shape* createShape(const ShapeDesc& desc, Body* body, const Pose& pose, Vec3 scale = {1, 1, 1},
                       bool trigger = false);
    void destroyShape(Shape* shape);
    Wheel* createWheel(Body* body, const Pose& localPose);
    void destroyWheel(Wheel* wheel);
    Joint* createJoint(const struct JointDesc& desc);
    void destroyJoint(Joint* joint);

    // One fixed step: wheels, drag, the Bullet step, then this step's contact and trigger events.
    void step(float dt);
    uint64_t stepCount() const { return steps_; }
    float lastStep() const { return lastDt_; }

    // The closest shape hit by the ray, ignoring disabled shapes and `ignore`'s shapes.
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                 bool hitTriggers = true, const Body* ignore = nullptr) const;

    const std::vector<ContactEvent>& contactEvents() const { return contactEvents_; }
    const std::vector<ContactPoint>& contactPoints() const { return contactPoints_; }
    const std::vector<TriggerEvent>& triggerEvents() const { return triggerEvents_; }

    // Null once the shape is destroyed.
    Shape* shape(uint32_t id) const;
    const std::vector<Body*>& bodies() const { return bodyList_; }

    btDiscreteDynamicsWorld& bullet() const;

    // Touch distance: shapes closer than this count as touching.
    static constexpr float kContactOffset = 0.01f;

  private:
    friend class Shape;
    friend class Body;
    friend class Joint;
    friend class WheelSolver;
    struct Impl;
    void flush();  // rebuilds bodies whose shapes changed
    void collectEvents();
    void sweepFastBodies();          // continuous collision after the Bullet step
    void forgetShape(uint32_t id);   // drops a destroyed shape from the pair tables
    void wakeTouching(uint32_t id);  // wakes the bodies touching a shape that goes away
    void refreshJoints(Body& body);

    std::unique_ptr<Impl> impl_;
    Vec3 gravity_;
    uint32_t nextId_ = 1;
    uint64_t steps_ = 0;
    float lastDt_ = 0.02f;
    std::vector<std::unique_ptr<Body>> bodies_;
    std::vector<Body*> bodyList_;
    std::vector<std::unique_ptr<Shape>> shapes_;
    std::unordered_map<uint32_t, Shape*> shapeById_;
    std::vector<std::unique_ptr<Wheel>> wheels_;
    std::vector<std::unique_ptr<Joint>> joints_;
    using PairKey = std::pair<uint32_t, uint32_t>;
    std::map<PairKey, bool> touching_;  // solid pairs touching after the last step
    std::map<PairKey, bool> overlaps_;  // trigger pairs (value: true when `first` is the trigger)
    std::vector<ContactEvent> contactEvents_;
    std::vector<ContactPoint> contactPoints_;
    std::vector<TriggerEvent> triggerEvents_;
};

}  // namespace eng::physics
