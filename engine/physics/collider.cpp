/*
 * Keeps a shape in the physics world in step with each collider component. The first enable that
 * finds a physics system builds the shape from describe(), and resolveOwner then ties it to a
 * rigid body or to the world. Setters push their change straight to the shape, while pushToShape
 * compares everything and catches changes to transforms or to fields written without a setter.
 * Disabling only switches the shape off; the destructor destroys it.
 */
#include "engine/physics/collider.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/component_sync.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_mesh.h"
#include "engine/physics/world.h"

namespace eng {

TB_REGISTER(Collider)
TB_REGISTER(BoxCollider)
TB_REGISTER(SphereCollider)
TB_REGISTER(CapsuleCollider)
TB_REGISTER(MeshCollider)
TB_REGISTER(TerrainCollider)

void PhysicMaterial::reflect(RecordReflector<PhysicMaterial>& r) {
    r.field("friction", &PhysicMaterial::friction)
        .field("bounciness", &PhysicMaterial::bounciness)
        .field("frictionCombine", &PhysicMaterial::frictionCombine)
        .field("bounceCombine", &PhysicMaterial::bounceCombine);
}

namespace {
SurfaceMaterial surface(const PhysicMaterial& m) {
    return {m.friction, m.bounciness, m.frictionCombine, m.bounceCombine};
}

// The nearest enabled rigid body on the object or above it.
Rigidbody* owningBody(const Transform& t) {
    // A body that is disabled or has no physics body yet is passed over, and the search goes on
    // upwards.
    for (const Transform* p = &t; p; p = p->parent())
        if (auto* rb = p->gameObject().getComponent<Rigidbody>())
            if (rb->isActiveAndEnabled() && rb->body()) return rb;
    return nullptr;
}
}  // namespace

void Collider::reflect(Reflector<Collider>& r) {
    r.field("isTrigger", &Collider::isTrigger_).field("material", &Collider::material_);
}

Collider::~Collider() {
    // Without a system or shape, as when never enabled or after detach(), there is nothing to give
    // back.
    if (!system_ || !shape_) return;
    PhysicsSystem::drop(system_->colliders_, this);
    system_->world_.destroyShape(shape_);
}

void Collider::onEnable() {
    // With no current system the collider stays without a shape, and the next enable tries again.
    if (!system_) system_ = PhysicsSystem::current();
    if (!system_) return;
    if (!shape_) {
        // The world pose is provisional: resolveOwner below replaces it with a body-relative one
        // when an owner is found.
        shape_ = system_->world_.createShape(describe(), nullptr, physics::worldPose(transform()),
                                             transform().lossyScale(), isTrigger_);
        shape_->userData = this;
        shape_->setMaterial(surface(material_));
        system_->colliders_.push_back(this);
    } else {
        // Changes made while disabled are applied before the shape takes part again. Passing false
        // is enough because resolveOwner follows anyway.
        pushToShape(false);
        shape_->setEnabled(true);
    }
    resolveOwner();
}

void Collider::onDisable() {
    if (shape_) shape_->setEnabled(false);
}

// Attaches with a pose in the body's frame, or in world space without a body, then records the
// transform chain so that pushToShape can skip this work until something moves.
void Collider::resolveOwner() {
    if (!shape_) return;
    Rigidbody* rb = owningBody(transform());
    owner_ = rb;
    physics::Pose pose =
        rb ? physics::relativePose(transform(), rb->transform()) : physics::worldPose(transform());
    shape_->attach(rb ? rb->body() : nullptr, pose);
    shape_->setScale(transform().lossyScale());
    physics::ChainInfo c = physics::chainInfo(transform());
    stamp_ = c.versions;
    chain_ = c.parents;
}

// Meshes are compared by pointer, not content, so describe() must return the same mesh object
// while the geometry is unchanged, or the shape would be rebuilt on each check.
bool Collider::sameDesc(const physics::ShapeDesc& d) const {
    const physics::ShapeDesc& o = shape_->desc();
    return d.type == o.type && d.center == o.center && d.size == o.size && d.radius == o.radius &&
           d.height == o.height && d.direction == o.direction && d.mesh == o.mesh &&
           d.convex == o.convex;
}

// The chain covers transforms only. A body switched on or off above the collider changes neither
// value, so the caller must pass ownersChanged for it to be noticed.
void Collider::pushToShape(bool ownersChanged) {
    if (!shape_) return;
    physics::ChainInfo c = physics::chainInfo(transform());
    if (ownersChanged || c.parents != chain_) {
        resolveOwner();
    } else if (c.versions != stamp_) {
        // Same ancestors but a newer version means only the pose or scale moved, so the owner is
        // kept.
        shape_->setPose(owner_ ? physics::relativePose(transform(), owner_->transform())
                               : physics::worldPose(transform()));
        shape_->setScale(transform().lossyScale());
        stamp_ = c.versions;
    }
    physics::ShapeDesc d = describe();
    if (!sameDesc(d)) shape_->setDesc(d);
    if (shape_->isTrigger() != isTrigger_) shape_->setTrigger(isTrigger_);
    SurfaceMaterial m = surface(material_);
    if (!(shape_->material() == m)) shape_->setMaterial(m);
}

void Collider::geometryChanged() {
    // Nothing is lost without a shape, since onEnable reads describe() when it creates one.
    if (!shape_) return;
    physics::ShapeDesc d = describe();
    if (!sameDesc(d)) shape_->setDesc(d);
}

void Collider::isTrigger(bool t) {
    isTrigger_ = t;
    if (shape_) shape_->setTrigger(t);
}

void Collider::material(const PhysicMaterial& m) {
    material_ = m;
    if (shape_) shape_->setMaterial(surface(m));
}

Rigidbody* Collider::attachedRigidbody() const {
    // With a shape this is the owner from the last resolve; before that the hierarchy is searched
    // on each call.
    return shape_ ? owner_ : owningBody(transform());
}

Vec3 Collider::ClosestPoint(Vec3 p) const {
    return shape_ ? shape_->closestPoint(p) : transform().position();
}

// ---- shapes --------------------------------------------------------------------------------

void BoxCollider::reflect(Reflector<BoxCollider>& r) {
    r.field("center", &BoxCollider::center_).field("size", &BoxCollider::size_);
}

physics::ShapeDesc BoxCollider::describe() const {
    physics::ShapeDesc d;
    d.type = physics::ShapeType::Box;
    d.center = center_;
    d.size = size_;
    return d;
}

void SphereCollider::reflect(Reflector<SphereCollider>& r) {
    r.field("center", &SphereCollider::center_).field("radius", &SphereCollider::radius_);
}

physics::ShapeDesc SphereCollider::describe() const {
    physics::ShapeDesc d;
    d.type = physics::ShapeType::Sphere;
    d.center = center_;
    d.radius = radius_;
    return d;
}

void CapsuleCollider::reflect(Reflector<CapsuleCollider>& r) {
    r.field("center", &CapsuleCollider::center_)
        .field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
}

physics::ShapeDesc CapsuleCollider::describe() const {
    physics::ShapeDesc d;
    d.type = physics::ShapeType::Capsule;
    d.center = center_;
    d.radius = radius_;
    d.height = height_;
    // The stored field keeps its value; only the description is limited, so 5 gives axis 2 and -1
    // gives axis 0.
    d.direction = std::clamp(direction_, 0, 2);
    return d;
}

void MeshCollider::reflect(Reflector<MeshCollider>& r) {
    r.field("vertices", &MeshCollider::vertices_)
        .field("triangles", &MeshCollider::triangles_)
        .field("convex", &MeshCollider::convex_);
}

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    geometryChanged();
}

physics::ShapeDesc MeshCollider::describe() const {
    // Rebuilds only when the contents differ from the copies last built from. The new pointer is
    // what tells sameDesc that the mesh changed, and the warning below appears once per rebuild.
    // The convex flag is not part of the mesh, so it needs no rebuild.
    if (!mesh_ || builtVertices_ != vertices_ || builtTriangles_ != triangles_) {
        builtVertices_ = vertices_;
        builtTriangles_ = triangles_;
        auto mesh = std::make_shared<physics::TriangleMesh>();
        // All vertices are kept, even unused ones, so the indices need no renumbering.
        mesh->vertices = vertices_;
        int n = int(vertices_.size());
        size_t dropped = 0;
        // Adding to i avoids the unsigned wrap that size() - 2 would give for short lists. With 7
        // indices, i takes 0 and 3, and the leftover index counts as one dropped triangle below.
        for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
            int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
                ++dropped;
                continue;
            }
            mesh->indices.insert(mesh->indices.end(), {a, b, c});
        }
        if (triangles_.size() % 3 != 0) ++dropped;
        if (dropped)
            Log::warning("MeshCollider on " + gameObject().path() + ": " + std::to_string(dropped) +
                         " triangle(s) name missing vertices and are left out");
        mesh_ = std::move(mesh);
    }
    physics::ShapeDesc d;
    d.type = physics::ShapeType::Mesh;
    d.mesh = mesh_;
    d.convex = convex_;
    return d;
}

void TerrainCollider::reflect(Reflector<TerrainCollider>& r) {
    r.field("outline", &TerrainCollider::outline_)
        .field("depth", &TerrainCollider::depth_)
        .field("closed", &TerrainCollider::closed_);
}

physics::ShapeDesc TerrainCollider::describe() const {
    // The null test forces the first build whatever the fields hold; later calls reuse the mesh,
    // keeping its pointer stable for sameDesc.
    if (!mesh_ || builtOutline_ != outline_ || builtDepth_ != depth_ || builtClosed_ != closed_) {
        builtOutline_ = outline_;
        builtDepth_ = depth_;
        builtClosed_ = closed_;
        mesh_ = physics::extrudeOutline(outline_, depth_, closed_);
    }
    physics::ShapeDesc d;
    d.type = physics::ShapeType::Mesh;
    d.mesh = mesh_;
    return d;
}

}  // namespace eng
