/*
 * Builds a Bullet shape, the leaf, from a description and a scale, and keeps it connected to a
 * body or to the world. A solid shape on a body reaches it through markShapesDirty, while one that
 * needs its own collision object gets it in addToWorld. The body and that object hold plain
 * pointers to the leaf, so a change follows a fixed order: take the object out of the world, drop
 * the leaf from the body, rebuild, then connect again. Volume and closest point queries use the
 * same description, scale and leaf.
 */
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/world.h"
#include "engine/physics/world_impl.h"

namespace eng::physics {

namespace {
// Lower limit for box half extents and for sphere and capsule radii, so a zero size or scale still
// gives a shape with some thickness.
constexpr float kMinExtent = 1e-4f;
float maxAbs(Vec3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}
}  // namespace

Shape::Shape(World& world, uint32_t id) : world_(&world), id_(id) {}
Shape::~Shape() = default;

bool Shape::live() const {
    return enabled_ && (!body_ || body_->active());
}

// pose_ is relative to the body when there is one, and is the world pose itself otherwise.
Pose Shape::worldPose() const {
    return body_ ? body_->pose() * pose_ : pose_;
}

// Mesh vertices are used without the centre offset, so their leaf sits at the origin. For the rest
// the signed scale applies: a centre x of 1 with scale -2 lands at -2, although sizes use the
// absolute scale.
Pose Shape::leafPoseInObject() const {
    if (desc_.type == ShapeType::Mesh) return {};
    return {Vec3::scale(scale_, desc_.center), Quat::identity()};
}

// Callers must first detach the old leaf from the world and the body, because it is destroyed
// here. The result for a mesh also depends on body_, which must already be the new owner.
void Shape::buildLeaf() {
    Vec3 s = absVec(scale_);
    // The leaf goes before meshData_, since a triangle mesh shape points into that data.
    leaf_.reset();
    meshData_.reset();
    builtConvex_ = false;
    switch (desc_.type) {
        case ShapeType::Box: {
            Vec3 he = Vec3::scale(absVec(desc_.size), s) * 0.5f;
            he = {std::max(he.x, kMinExtent), std::max(he.y, kMinExtent),
                  std::max(he.z, kMinExtent)};
            // Half extents of 0.5, 0.5 and 0.05 give a margin of 0.2 * 0.05 = 0.01; once the
            // smallest reaches 0.2, the 0.04 cap applies.
            auto box = std::make_unique<btBoxShape>(toBt(he));
            // Bullet keeps the margin inside a box; a thin box needs a thinner margin.
            box->setMargin(std::min(0.04f, 0.2f * std::min({he.x, he.y, he.z})));
            leaf_ = std::move(box);
            builtConvex_ = true;
            break;
        }
        // A sphere cannot stretch, so the largest axis scale wins: radius 0.5 with scale (1, 2, 1)
        // becomes 1.
        case ShapeType::Sphere:
            leaf_ = std::make_unique<btSphereShape>(
                std::max(kMinExtent, std::fabs(desc_.radius) * maxAbs(s)));
            builtConvex_ = true;
            break;
        case ShapeType::Capsule: {
            int axis = std::clamp(desc_.direction, 0, 2);
            // The radius follows the larger of the two scales across the capsule's axis, and the
            // height follows the scale along it.
            float across = 0;
            for (int i = 0; i < 3; ++i)
                if (i != axis) across = std::max(across, s[i]);
            float r = std::max(kMinExtent, std::fabs(desc_.radius) * across);
            float h = std::fabs(desc_.height) * s[axis];
            // Bullet wants the length between the cap centres, not the full height. Height 2 with
            // radius 0.5 gives 1, while height 0.8 with the same radius is clamped to 0, which is
            // a sphere.
            float cylinder = std::max(0.f, h - 2 * r);
            if (axis == 0)
                leaf_ = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 1)
                leaf_ = std::make_unique<btCapsuleShape>(r, cylinder);
            else
                leaf_ = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            builtConvex_ = true;
            break;
        }
        case ShapeType::Mesh: {
            const TriangleMesh* mesh = desc_.mesh.get();
            if (!mesh || mesh->vertices.empty() || mesh->indices.size() < 3) {
                // An empty shape keeps leaf_ non-null, which the code after the switch and the
                // queries rely on.
                leaf_ = std::make_unique<btEmptyShape>();
                break;
            }
            Vec3 sc = scale_;
            // A moving body cannot carry a hollow triangle surface; it gets the convex hull.
            bool convex = desc_.convex || (body_ && !body_->isKinematic());
            if (!desc_.convex && convex)
                Log::warning(
                    "physics: a mesh collider on a moving rigid body uses its convex hull");
            if (convex) {
                auto hull = std::make_unique<btConvexHullShape>();
                // Passing false puts off the bounds update, so it runs once after the loop instead
                // of for every point.
                for (Vec3 v : mesh->vertices) hull->addPoint(toBt(Vec3::scale(v, sc)), false);
                hull->recalcLocalAabb();
                hull->setMargin(0.01f);
                leaf_ = std::move(hull);
                builtConvex_ = true;
                break;
            }
            // Bullet reads vertices and indices through pointers without copying them. The scaled
            // vertices therefore live in a member, which must not change while the leaf exists,
            // and the indices stay in the mesh held by desc_.
            meshVertices_.clear();
            meshVertices_.reserve(mesh->vertices.size() * 3);
            for (Vec3 v : mesh->vertices) {
                Vec3 w = Vec3::scale(v, sc);
                meshVertices_.insert(meshVertices_.end(), {w.x, w.y, w.z});
            }
            // Leftover indices are ignored: 7 indices make 2 triangles.
            int triangles = int(mesh->indices.size() / 3);
            auto data = std::make_unique<btTriangleIndexVertexArray>(
                triangles, const_cast<int*>(mesh->indices.data()), int(3 * sizeof(int)),
                int(mesh->vertices.size()), meshVertices_.data(), int(3 * sizeof(float)));
            leaf_ = std::make_unique<btBvhTriangleMeshShape>(data.get(), true);
            // The Bullet shape does not own its vertex array, so it is kept here for as long as
            // the leaf.
            meshData_ = std::move(data);
            break;
        }
    }
    leaf_->setUserPointer(this);
}

float Shape::volume() const {
    Vec3 s = absVec(scale_);
    switch (desc_.type) {
        case ShapeType::Box: {
            Vec3 d = Vec3::scale(absVec(desc_.size), s);
            return d.x * d.y * d.z;
        }
        case ShapeType::Sphere: {
            float r = std::fabs(desc_.radius) * maxAbs(s);
            return 4.f / 3.f * kPi * r * r * r;
        }
        case ShapeType::Capsule: {
            // The X and Z capsules derive from btCapsuleShape, so this cast holds for every
            // direction. The leaf's sizes are already scaled and limited.
            auto* c = static_cast<const btCapsuleShape*>(leaf_.get());
            float r = float(c->getRadius()), h = 2 * float(c->getHalfHeight());
            return kPi * r * r * h + 4.f / 3.f * kPi * r * r * r;
        }
        // The volume of the leaf's bounding box stands in for the mesh's own.
        case ShapeType::Mesh: {
            btVector3 lo, hi;
            leaf_->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 d = hi - lo;
            return std::max(0.f, float(d.x() * d.y() * d.z()));
        }
    }
    return 0;
}

// Works in the leaf's frame: the point is moved in, limited to the shape and moved back out. A
// point already inside comes back unchanged.
Vec3 Shape::closestPoint(Vec3 p) const {
    Pose w = worldPose() * leafPoseInObject();
    Vec3 local = w.inverseTransformPoint(p);
    Vec3 q = local;
    Vec3 s = absVec(scale_);
    switch (desc_.type) {
        case ShapeType::Box: {
            Vec3 he = Vec3::scale(absVec(desc_.size), s) * 0.5f;
            q = {std::clamp(local.x, -he.x, he.x), std::clamp(local.y, -he.y, he.y),
                 std::clamp(local.z, -he.z, he.z)};
            break;
        }
        case ShapeType::Sphere: {
            float r = std::fabs(desc_.radius) * maxAbs(s);
            // Testing against r first also keeps a point at the centre from being normalized.
            if (local.magnitude() > r) q = local.normalized() * r;
            break;
        }
        case ShapeType::Capsule: {
            auto* c = static_cast<const btCapsuleShape*>(leaf_.get());
            int axis = c->getUpAxis();
            float half = float(c->getHalfHeight()), r = float(c->getRadius());
            Vec3 onAxis{};
            // Finds the nearest point on the segment between the cap centres, then goes at most r
            // from it. With a y axis, half 0.5 and r 0.5, local (2, 0.2, 0) gives onAxis (0, 0.2,
            // 0) and the result (0.5, 0.2, 0).
            onAxis[axis] = std::clamp(local[axis], -half, half);
            Vec3 d = local - onAxis;
            q = d.magnitude() > r ? onAxis + d.normalized() * r : local;
            break;
        }
        // The point is limited to the leaf's bounding box, so the result can lie off the mesh
        // surface.
        case ShapeType::Mesh: {
            btVector3 lo, hi;
            leaf_->getAabb(btTransform::getIdentity(), lo, hi);
            q = {std::clamp(local.x, float(lo.x()), float(hi.x())),
                 std::clamp(local.y, float(lo.y()), float(hi.y())),
                 std::clamp(local.z, float(lo.z()), float(hi.z()))};
            break;
        }
    }
    return w.transformPoint(q);
}

void Shape::placeObject() {
    if (!object_) return;
    object_->setWorldTransform(toBt(worldPose() * leafPoseInObject()));
    // The interpolation transform is moved too, so Bullet does not keep the old place as a
    // separate pose.
    object_->setInterpolationWorldTransform(object_->getWorldTransform());
    if (objectInWorld_) world_->bullet().updateSingleAabb(object_.get());
}

// Returns early when there is nothing to add, so callers can use it after any change of state.
void Shape::addToWorld() {
    if (!needsOwnObject() || !live() || objectInWorld_) return;
    if (!object_) object_ = std::make_unique<btCollisionObject>();
    // The object outlives removals and leaf rebuilds, so its shape and settings are all set again
    // here.
    object_->setCollisionShape(leaf_.get());
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // With a body the object is kinematic because it is moved along with that body; without one it
    // is static.
    flags |= body_ ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    object_->setCollisionFlags(flags);
    object_->setActivationState(DISABLE_DEACTIVATION);
    object_->setFriction(material_.friction);
    object_->setRestitution(material_.bounciness);
    tag_.body = body_;
    tag_.shape = this;
    object_->setUserPointer(&tag_);
    // Placed before it is added, so it enters the broadphase with the right bounds. objectInWorld_
    // is still false, so placeObject skips the bounds update.
    placeObject();
    world_->bullet().addCollisionObject(object_.get(), 1, -1);
    objectInWorld_ = true;
}

void Shape::removeFromWorld() {
    if (!objectInWorld_) return;
    world_->bullet().removeCollisionObject(object_.get());
    objectInWorld_ = false;
}

void Shape::attach(Body* body, const Pose& pose) {
    if (body_ != body) {
        removeFromWorld();
        if (body_) {
            // The old body must let go of the leaf before buildLeaf can destroy it below.
            body_->dropLeaf(leaf_.get());
            auto& v = body_->shapes_;
            v.erase(std::remove(v.begin(), v.end(), this), v.end());
        }
        body_ = body;
        if (body_) body_->shapes_.push_back(this);
        pose_ = pose;
        // Whether a mesh needs its hull depends on the body it now belongs to.
        if (desc_.type == ShapeType::Mesh) buildLeaf();
        // A trigger is not part of the body's solid shape, so the body need not rebuild.
        if (body_ && !trigger_) body_->markShapesDirty();
        addToWorld();
        return;
    }
    setPose(pose);
}

void Shape::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Bodies touching this shape are woken while it is still in place, so that those resting on it
    // do not stay asleep in mid-air.
    if (!enabled) world_->wakeTouching(id_);
    if (body_ && !trigger_) {
        if (!enabled) body_->dropLeaf(leaf_.get());
        body_->markShapesDirty();
    }
    if (enabled)
        addToWorld();
    else
        removeFromWorld();
}

void Shape::setTrigger(bool trigger) {
    if (trigger_ == trigger) return;
    // Removal comes before the flag changes, because the object's flags are set when it is added.
    removeFromWorld();
    if (body_) {
        body_->dropLeaf(leaf_.get());
        body_->markShapesDirty();
    }
    trigger_ = trigger;
    addToWorld();
}

// Swaps in a leaf built from the current desc_ and scale_. The object goes back into the world if
// it was there before.
void Shape::replaceLeaf() {
    bool wasInWorld = objectInWorld_;
    removeFromWorld();
    if (body_) body_->dropLeaf(leaf_.get());
    buildLeaf();
    if (body_ && !trigger_) body_->markShapesDirty();
    if (wasInWorld) addToWorld();
}

void Shape::setDesc(const ShapeDesc& desc) {
    desc_ = desc;
    replaceLeaf();
}

void Shape::setScale(Vec3 scale) {
    // An unchanged scale returns early, which saves rebuilding the leaf.
    if (scale == scale_) return;
    scale_ = scale;
    replaceLeaf();
}

void Shape::setPose(const Pose& pose) {
    if (pose.position == pose_.position && pose.rotation == pose_.rotation) return;
    pose_ = pose;
    if (body_ && !trigger_) body_->markShapesDirty();
    placeObject();
}

}  // namespace eng::physics
