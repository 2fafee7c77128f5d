#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/object.h"

namespace eng {

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->transformPoint(localPosition_);
}

void Transform::setPosition(Vec3 p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

Quat Transform::rotation() const {
    return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

void Transform::setRotation(Quat q) {
    setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

Vec3 Transform::lossyScale() const {
    return parent_ ? Vec3::scale(parent_->lossyScale(), localScale_) : localScale_;
}

namespace {
// World position, rotation and scale in one walk up the parents, with the same arithmetic as
// position(), rotation() and lossyScale() each do on their own (which, for a position, walks
// the parents again at every level).
struct WorldPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

WorldPose worldPose(const Transform& t) {
    const Transform* parent = t.parent();
    if (!parent) return {t.localPosition(), t.localRotation(), t.localScale()};
    const WorldPose w = worldPose(*parent);
    return {w.position + w.rotation * Vec3::scale(w.scale, t.localPosition()),
            (w.rotation * t.localRotation()).normalized(), Vec3::scale(w.scale, t.localScale())};
}
}  // namespace

Vec3 Transform::transformPoint(Vec3 local) const {
    const WorldPose w = worldPose(*this);
    return w.position + w.rotation * Vec3::scale(w.scale, local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const WorldPose w = worldPose(*this);
    Vec3 s = w.scale;
    Vec3 d = w.rotation.inverse() * (world - w.position);
    auto div = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
    return {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
}

void Transform::translate(Vec3 d, bool worldSpace) {
    setPosition(position() + (worldSpace ? d : rotation() * d));
}

void Transform::rotate(Vec3 e, bool worldSpace) {
    Quat q = Quat::euler(e);
    if (worldSpace)
        setRotation(q * rotation());
    else
        setLocalRotation(localRotation_ * q);
}

void Transform::lookAt(Vec3 worldPoint, Vec3 up) {
    Vec3 f = worldPoint - position();
    if (f.sqrMagnitude() > 1e-10f) setRotation(Quat::lookRotation(f, up));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->isChildOf(*this)) return;  // would make a cycle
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
        if (!next) return nullptr;
        cur = next;
    }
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
    index = std::clamp(index, 0, int(sib.size()));
    sib.insert(sib.begin() + index, this);
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace eng
