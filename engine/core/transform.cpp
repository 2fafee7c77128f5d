/*
 * Keeps a tree of local poses and derives world poses from it on demand. world() walks up to the
 * root and reuses each cached pose whose inputs are unchanged, so setters need not notify
 * children. World-space setters convert their argument into the parent's space and store a local
 * value. Links between parent and child are raw pointers kept in both directions, and setParent()
 * updates both ends.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <atomic>

#include "engine/core/object.h"
#include "engine/core/same_bits.h"

namespace eng {

namespace {
// A stamp no other computation has had. Each thread counts on its own (a shared atomic counter
// cost more than many a recomputation), in a range of its own.
uint64_t nextWorldStamp() {
    static std::atomic<uint64_t> threads{0};
    // Each thread takes a block of 2^40 stamps: the first one starts at 2^40 and returns 2^40 + 1.
    // No stamp is 0, which marks an empty cache.
    thread_local uint64_t last = (threads.fetch_add(1, std::memory_order_relaxed) + 1) << 40;
    return ++last;
}
}  // namespace

const Transform::WorldPose& Transform::world() const {
    WorldCache& c = world_;
    // The parent must be brought up to date first, as this call may change the stamp that the next
    // line reads.
    const WorldPose* up = parent_ ? &parent_->world() : nullptr;
    const uint64_t parentStamp = parent_ ? parent_->world_.stamp : 0;
    if (c.stamp != 0 && c.parent == parent_ && c.parentStamp == parentStamp &&
        sameBits(c.localPosition, localPosition_) && sameBits(c.localRotation, localRotation_) &&
        sameBits(c.localScale, localScale_))
        return c.pose;
    if (!up) {
        c.pose = {localPosition_, localRotation_, localScale_};
    } else {
        const WorldPose& w = *up;
        // The local offset is scaled, then rotated, then moved: under an unrotated parent at (10,
        // 0, 0) with scale 2, local (1, 0, 0) lands at (12, 0, 0).
        c.pose = {w.position + w.rotation * Vec3::scale(w.scale, localPosition_),
                  (w.rotation * localRotation_).normalized(), Vec3::scale(w.scale, localScale_)};
    }
    c.localPosition = localPosition_;
    c.localRotation = localRotation_;
    c.localScale = localScale_;
    c.parent = parent_;
    c.parentStamp = parentStamp;
    // A fresh stamp makes the children recompute on their next read.
    c.stamp = nextWorldStamp();
    return c.pose;
}

void Transform::setPosition(Vec3 p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(Quat q) {
    setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

Vec3 Transform::transformPoint(Vec3 local) const {
    const WorldPose& w = world();
    return w.position + w.rotation * Vec3::scale(w.scale, local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const WorldPose& w = this->world();
    Vec3 s = w.scale;
    Vec3 d = w.rotation.inverse() * (world - w.position);
    // An axis scaled to 0 has no inverse, so its coordinate becomes 0 instead of infinity or NaN.
    auto div = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
    return {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
}

void Transform::translate(Vec3 d, bool worldSpace) {
    setPosition(position() + (worldSpace ? d : rotation() * d));
}

void Transform::rotate(Vec3 e, bool worldSpace) {
    Quat q = Quat::euler(e);
    // Multiplying on the left turns about the world axes, on the right about the object's own.
    if (worldSpace)
        setRotation(q * rotation());
    else
        setLocalRotation(localRotation_ * q);
}

void Transform::lookAt(Vec3 worldPoint, Vec3 up) {
    Vec3 f = worldPoint - position();
    // A target within about 0.00001 units gives no usable direction, so the rotation stays.
    if (f.sqrMagnitude() > 1e-10f) setRotation(Quat::lookRotation(f, up));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->isChildOf(*this)) return;  // would make a cycle
    // The world pose has to be read before the links change, because afterwards it would be
    // computed from the new parent.
    Vec3 p = position();
    Quat r = rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        setPosition(p);
        setRotation(r);
    }
    // The version rises even when the local values stay, since the new parent can still move the
    // object.
    touch();
    gameObject().hierarchyChanged();
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::getChild(int index) const {
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return children_[index];
}

Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (auto* c : cur->children_)
            if (c->name() == part) {
                next = c;
                break;
            }
        // The search doesn't backtrack: if two children are called "A" and only the second has a
        // "B", "A/B" finds nothing.
        if (!next) return nullptr;
        cur = next;
    }
    // An empty path gives null, not this transform.
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The limit is the size after removal: with three siblings index 2 is last, and larger values
    // end up there too.
    index = std::clamp(index, 0, int(sib.size()));
    sib.insert(sib.begin() + index, this);
}

bool Transform::isChildOf(const Transform& other) const {
    // The walk starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace eng
