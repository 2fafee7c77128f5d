#pragma once
// The sender of a bus event: any object, possibly none. In practice a text (a menu, sound,
// tween or button name), a boxed whole number, or the component that raised the event.
// A component sender is watched, so a sender that has been destroyed reads as none.
#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class Sender {
  public:
    enum class Kind { None, Text, Integer, Component };

    Sender() = default;
    Sender(std::nullptr_t) {}
    Sender(std::string text) : value_(std::move(text)) {}
    Sender(const char* text) {
        if (text) value_ = std::string(text);
    }
    Sender(int boxed) : value_(boxed) {}
    Sender(eng::Component* component) {
        if (component) value_ = eng::Ref<eng::Component>(component);
    }
    Sender(eng::Component& component) : value_(eng::Ref<eng::Component>(&component)) {}
    // A bool would silently become a number; senders are never bools.
    Sender(bool) = delete;

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isNone() const { return value_.index() == 0; }
    const std::string* text() const { return std::get_if<std::string>(&value_); }
    std::optional<int> integer() const {
        if (auto* i = std::get_if<int>(&value_)) return *i;
        return std::nullopt;
    }
    // The component that was passed, or nullptr when none was or it has been destroyed.
    eng::Component* component() const {
        auto* r = std::get_if<eng::Ref<eng::Component>>(&value_);
        return r ? r->get() : nullptr;
    }
    template <class T>
    T* as() const {
        return dynamic_cast<T*>(component());
    }

    // What handlers compare with their own names: the text itself, the number in decimal,
    // "Name (Type)" for a component, and "" for none or a destroyed component.
    std::string ToString() const;

  private:
    std::variant<std::monostate, std::string, int, eng::Ref<eng::Component>> value_;
};

}  // namespace game
