#pragma once
// A component lives on one object. The engine calls its hooks: awake once when its object
// first becomes active, onEnable/onDisable whenever "enabled and active in the hierarchy"
// changes, onDestroy just before it is freed, onValidate when the file it came from loads.
#include <optional>
#include <string>

#include "engine/core/ref.h"

namespace eng {

class Object;
class Transform;
struct TypeInfo;

class Component {
  public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& gameObject() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool compareTag(const std::string& tag) const;
    template <class T>
    T* getComponent() const;

    virtual const TypeInfo& type() const = 0;
    static const TypeInfo& staticType();

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // True between onEnable and onDisable: enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }

    // What the state dump and scripted presses read: a visible text or a fill amount.
    virtual const std::string* displayText() const { return nullptr; }
    virtual std::optional<float> fillAmount() const { return std::nullopt; }

    const LifeToken& lifeToken() const { return life_; }

  protected:
    Component() = default;
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onValidate() {}

  private:
    friend class Object;
    friend class Engine;
    friend class Behaviour;
    friend struct Lifecycle;
    friend class SceneBuilder;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;
    bool awoken_ = false;
    bool destroyPending_ = false;
    LifeToken life_;
};

}  // namespace eng
