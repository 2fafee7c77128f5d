#pragma once
// Colliders: solid shapes or trigger volumes on objects. A collider belongs to the nearest rigid
// body on its object or above it and moves with it; without one it is static. A disabled
// collider (or one on an inactive object) takes no part: its contacts and trigger overlaps end,
// and the other side gets its end or exit callback on the next physics step.
//
// Callbacks go to the enabled behaviours of the object of the rigid body a collider belongs to
// (the collider's own object when it is static); trigger callbacks also go to the collider's
// own object when that differs. Both sides of a pair are called. Trigger overlaps need a rigid
// body on at least one side; two static colliders never meet, and neither do a kinematic body
// and a static solid collider.
//
// Scene fields of every collider: "isTrigger" (false) and "material" ({"friction": 0.6,
// "bounciness": 0, "frictionCombine": 0, "bounceCombine": 0}; combine 0 average, 1 multiply,
// 2 minimum, 3 maximum).
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"
#include "engine/scene/registry.h"

namespace eng {

class Rigidbody;
class PhysicsSystem;
class Collider;

struct PhysicMaterial {
    float friction = 0.6f;
    float bounciness = 0.f;
    MaterialCombine frictionCombine = MaterialCombine::Average;
    MaterialCombine bounceCombine = MaterialCombine::Average;
    static void reflect(RecordReflector<PhysicMaterial>& r);
};

// One point of a contact, seen from the side that receives the callback: the normal points
// from the other collider towards this one.
struct ContactPoint {
    Vec3 point{};
    Vec3 normal{};
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a contact callback receives about the other side. The pointers are valid during the
// callback; keep a Ref to hold on to them.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the rigid body it belongs to, null when static
    Object* gameObject = nullptr;    // the other collider's object
    Transform* transform = nullptr;  // the other rigid body's transform, else the collider's
    Vec3 relativeVelocity{};  // the other side's velocity relative to this one, before the step
    std::vector<ContactPoint> contacts;  // empty in an end callback
    int contactCount() const { return int(contacts.size()); }
    ContactPoint GetContact(int i) const { return contacts.at(size_t(i)); }
};

class Collider : public Component {
    TB_COMPONENT(Collider, Component)
  public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void isTrigger(bool t);
    const PhysicMaterial& material() const { return material_; }
    void material(const PhysicMaterial& m);
    // The rigid body this collider moves with, or null.
    Rigidbody* attachedRigidbody() const;
    // The point of this collider closest to p (p itself when inside).
    Vec3 ClosestPoint(Vec3 p) const;

    physics::Shape* shape() const { return shape_; }
    static void reflect(Reflector<Collider>& r);

  protected:
    Collider() = default;
    void onEnable() override;
    void onDisable() override;
    // The geometry in the object's frame.
    virtual physics::ShapeDesc describe() const = 0;
    // Call after changing geometry fields from a setter (fields written by reflection are
    // picked up before the next step).
    void geometryChanged();

  private:
    friend class PhysicsSystem;
    friend class Rigidbody;
    void resolveOwner();  // attaches the shape to the right body (or the world)
    void pushToShape(bool ownersChanged);
    void detach() {
        shape_ = nullptr;
        system_ = nullptr;
        owner_ = nullptr;
    }
    bool sameDesc(const physics::ShapeDesc& d) const;

    bool isTrigger_ = false;
    PhysicMaterial material_;
    PhysicsSystem* system_ = nullptr;
    physics::Shape* shape_ = nullptr;
    Rigidbody* owner_ = nullptr;
    uint64_t stamp_ = 0;   // transform chain versions when the pose was last taken
    uintptr_t chain_ = 0;  // parent chain when the owner was last resolved
};

class BoxCollider : public Collider {
    TB_COMPONENT(BoxCollider, Collider)
  public:
    Vec3 center() const { return center_; }
    void center(Vec3 c) {
        center_ = c;
        geometryChanged();
    }
    Vec3 size() const { return size_; }
    void size(Vec3 s) {
        size_ = s;
        geometryChanged();
    }
    static void reflect(Reflector<BoxCollider>& r);

  protected:
    physics::ShapeDesc describe() const override;

  private:
    Vec3 center_{};
    Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
    TB_COMPONENT(SphereCollider, Collider)
  public:
    Vec3 center() const { return center_; }
    void center(Vec3 c) {
        center_ = c;
        geometryChanged();
    }
    float radius() const { return radius_; }
    void radius(float r) {
        radius_ = r;
        geometryChanged();
    }
    static void reflect(Reflector<SphereCollider>& r);

  protected:
    physics::ShapeDesc describe() const override;

  private:
    Vec3 center_{};
    float radius_ = 0.5f;
};

// "direction": the capsule's axis, 0 x, 1 y (default), 2 z; "height" is end to end.
class CapsuleCollider : public Collider {
    TB_COMPONENT(CapsuleCollider, Collider)
  public:
    Vec3 center() const { return center_; }
    void center(Vec3 c) {
        center_ = c;
        geometryChanged();
    }
    float radius() const { return radius_; }
    void radius(float r) {
        radius_ = r;
        geometryChanged();
    }
    float height() const { return height_; }
    void height(float h) {
        height_ = h;
        geometryChanged();
    }
    int direction() const { return direction_; }
    void direction(int d) {
        direction_ = d;
        geometryChanged();
    }
    static void reflect(Reflector<CapsuleCollider>& r);

  protected:
    physics::ShapeDesc describe() const override;

  private:
    Vec3 center_{};
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

// A triangle mesh: "vertices" (list of [x, y, z]) and "triangles" (three vertex indices each).
// A static or kinematic one is a hollow surface; on a moving body, or with "convex", it is
// its convex hull. Triangles that name missing vertices are left out, with a warning.
class MeshCollider : public Collider {
    TB_COMPONENT(MeshCollider, Collider)
  public:
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    void setMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
    bool convex() const { return convex_; }
    void convex(bool c) {
        convex_ = c;
        geometryChanged();
    }
    static void reflect(Reflector<MeshCollider>& r);

  protected:
    physics::ShapeDesc describe() const override;

  private:
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    bool convex_ = false;
    mutable std::vector<Vec3> builtVertices_;
    mutable std::vector<int> builtTriangles_;
    mutable std::shared_ptr<const physics::TriangleMesh> mesh_;
};

// Course ground: "outline", a list of [x, y] points in the object's x-y plane, swept along z
// over "depth" (10 m, centred on the object); "closed" joins the last point to the first.
// The surface faces up where the outline runs towards +x.
class TerrainCollider : public Collider {
    TB_COMPONENT(TerrainCollider, Collider)
  public:
    const std::vector<Vec2>& outline() const { return outline_; }
    void outline(std::vector<Vec2> points) {
        outline_ = std::move(points);
        geometryChanged();
    }
    float depth() const { return depth_; }
    void depth(float d) {
        depth_ = d;
        geometryChanged();
    }
    bool closed() const { return closed_; }
    void closed(bool c) {
        closed_ = c;
        geometryChanged();
    }
    static void reflect(Reflector<TerrainCollider>& r);

  protected:
    physics::ShapeDesc describe() const override;

  private:
    std::vector<Vec2> outline_;
    float depth_ = 10.f;
    bool closed_ = false;
    mutable std::vector<Vec2> builtOutline_;
    mutable float builtDepth_ = -1;
    mutable bool builtClosed_ = false;
    mutable std::shared_ptr<const physics::TriangleMesh> mesh_;
};

}  // namespace eng
