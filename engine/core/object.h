#pragma once
// A scene object: a name, a tag, an active flag, a transform and a list of components.
// Objects are owned by the engine; game code holds them through Ref or raw pointers that it
// only keeps for the current frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/core/value.h"

namespace eng {

class Object {
  public:
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Creates an active object in the current scene, optionally under a parent.
    static Object* create(std::string name, Transform* parent = nullptr);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);
    // Templates are loaded assets that are copied from; they never run.
    bool isTemplate() const { return template_; }
    bool isDestroyed() const { return destroyPending_; }
    // "Canvas/Panel/Play" from the root.
    std::string path() const;

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }

    Component* addComponent(const TypeInfo& type);
    template <class T>
    T* addComponent() {
        return static_cast<T*>(addComponent(T::staticType()));
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    Component* getComponent(const TypeInfo& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named operation on every component of this object that has it
    // (broadcastMessage: of its descendants too). Returns how many were called.
    int sendMessage(std::string_view op, const Value& arg = {});
    int broadcastMessage(std::string_view op, const Value& arg = {});

    // Lookups among active scene objects.
    static Object* find(std::string_view nameOrPath);
    static Object* findWithTag(std::string_view tag);
    static std::vector<Object*> findGameObjectsWithTag(std::string_view tag);
    template <class T>
    static T* findObjectOfType();
    template <class T>
    static std::vector<T*> findObjectsOfType();

    // Destruction happens at the end of the frame (or after delay seconds of game time);
    // the object and its children are disabled first.
    static void destroy(Object* object, float delay = 0.f);
    static void destroy(Component* component);
    static void dontDestroyOnLoad(Object* object);
    bool survivesSceneLoad() const { return persistent_; }

    // Copies of templates and live trees are made by the scene layer: eng::instantiate in
    // engine/scene/instantiate.h.

    const LifeToken& lifeToken() const { return life_; }
    unsigned long long id() const { return id_; }

  private:
    friend class Engine;
    friend class Transform;
    friend class SceneBuilder;
    friend struct Lifecycle;
    Object() = default;
    void hierarchyChanged();
    void collectComponentsInChildren(const TypeInfo* type, bool includeInactive,
                                     std::vector<Component*>& out) const;
    template <class T>
    void visitChildren(bool includeInactive, std::vector<T*>& out, bool firstOnly) const;

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool template_ = false;
    bool persistent_ = false;
    bool destroyPending_ = false;
    bool adopted_ = false;  // owned by the running scene, so callbacks run
    bool freeing_ = false;  // in the batch the engine is freeing now
    size_t freeOrder_ = 0;
    unsigned long long id_ = 0;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    LifeToken life_;
};

inline Transform& Component::transform() const {
    return object_->transform();
}
inline const std::string& Component::name() const {
    return object_->name();
}
inline const std::string& Component::tag() const {
    return object_->tag();
}
inline bool Component::compareTag(const std::string& t) const {
    return object_->compareTag(t);
}
template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

template <class T>
void Object::visitChildren(bool includeInactive, std::vector<T*>& out, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
        if (auto* p = dynamic_cast<T*>(c.get())) {
            out.push_back(p);
            if (firstOnly) return;
        }
    for (auto* child : transform_->children()) {
        child->gameObject().visitChildren<T>(includeInactive, out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* Object::getComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    visitChildren<T>(includeInactive, out, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> Object::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    visitChildren<T>(includeInactive, out, false);
    return out;
}

template <class T>
T* Object::getComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (auto* p = t->gameObject().getComponent<T>()) return p;
    return nullptr;
}

}  // namespace eng

#include "engine/core/engine.h"

namespace eng {
template <class T>
T* Object::findObjectOfType() {
    for (Object* o : Engine::get().sceneObjects())
        if (o->activeInHierarchy())
            if (auto* p = o->getComponent<T>()) return p;
    return nullptr;
}
template <class T>
std::vector<T*> Object::findObjectsOfType() {
    std::vector<T*> out;
    for (Object* o : Engine::get().sceneObjects())
        if (o->activeInHierarchy())
            for (auto* p : o->getComponents<T>()) out.push_back(p);
    return out;
}
}  // namespace eng
