#pragma once
// Position, rotation and scale of an object relative to its parent, and the tree of objects.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class Transform final : public Component {
  public:
    const TypeInfo& type() const override;
    static const TypeInfo& staticType();

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        touch();
    }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) {
        localRotation_ = q.normalized();
        touch();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        touch();
    }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::euler(e)); }

    Vec3 position() const { return world().position; }
    void setPosition(Vec3 p);
    Quat rotation() const { return world().rotation; }
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    Vec3 lossyScale() const { return world().scale; }
    void setPositionAndRotation(Vec3 p, Quat q) {
        setPosition(p);
        setRotation(q);
    }

    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 forward() const { return rotation() * Vec3::forward(); }

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(Vec3 d) const { return rotation().inverse() * d; }
    Vec3 transformVector(Vec3 v) const { return rotation() * Vec3::scale(lossyScale(), v); }
    void translate(Vec3 d, bool worldSpace = false);
    void rotate(Vec3 eulerDegrees, bool worldSpace = false);
    void lookAt(Vec3 worldPoint, Vec3 up = Vec3::up());

    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world pose is kept, else the local one.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return int(children_.size()); }
    Transform* getChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // A direct child by exact name, or a path of names separated by '/'.
    Transform* find(std::string_view path) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling() { setSiblingIndex(1 << 30); }
    bool isChildOf(const Transform& other) const;

    // Bumped on every change of this transform's own values; physics uses it to notice moves.
    unsigned version() const { return version_; }

  private:
    struct WorldPose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    // The world pose as the walk up the parents computes it, remembered until this
    // transform's local values, its parent or the parent's world pose change.
    const WorldPose& world() const;

    void touch() { ++version_; }
    friend class Object;
    friend class Engine;
    friend class SceneBuilder;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    unsigned version_ = 0;

    // What world() last computed and from what. The local values are compared bit for bit
    // rather than tracked through the setters, because the scene builder writes them directly.
    // A stamp is unique to one computation, so a child sees when its parent's pose was redone.
    struct WorldCache {
        Vec3 localPosition;
        Quat localRotation;
        Vec3 localScale;
        const Transform* parent = nullptr;
        uint64_t parentStamp = 0;
        uint64_t stamp = 0;  // 0: nothing computed yet
        WorldPose pose;
    };
    mutable WorldCache world_;
};

}  // namespace eng
