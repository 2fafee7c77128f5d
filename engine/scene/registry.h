#pragma once
// Registering component types. In the class:
//
//   class Spinner : public eng::Behaviour {
//       TB_COMPONENT(Spinner, eng::Behaviour)
//   public:
//       float speed = 90;
//       void Reverse() { speed = -speed; }
//       static void reflect(eng::Reflector<Spinner>& r) {
//           r.field("speed", &Spinner::speed).op("Reverse", &Spinner::Reverse);
//       }
//   };
//
// and once in a .cpp file: TB_REGISTER(Spinner). The name in scene files is the class name.
// A type in one of the game's libraries is also listed in that library's component_types.cpp:
// a static library's file that nothing calls is not linked into a program, so its
// registration would never run. (A type in a program's own file, such as a test's, registers
// itself when the program starts.)
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/type_info.h"
#include "engine/scene/field.h"

namespace eng {

template <class T>
class Reflector {
  public:
    explicit Reflector(TypeInfo& info) : info_(info) {}

    template <class M>
    Reflector& field(const char* name, M T::*member) {
        info_.fields.push_back(makeField<T, M>(name, member));
        return *this;
    }
    template <class B, class M>
    requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>) Reflector& field(const char* name,
                                                                                M B::*member) {
        return field(name, static_cast<M T::*>(member));
    }

    Reflector& op(const char* name, void (T::*fn)()) {
        info_.ops.push_back({name, ArgType::None,
                             [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    Reflector& op(const char* name, void (T::*fn)(bool)) {
        info_.ops.push_back({name, ArgType::Bool, [fn](Component& c, const Value& v) {
                                 (static_cast<T&>(c).*fn)(std::get<bool>(v));
                             }});
        return *this;
    }
    Reflector& op(const char* name, void (T::*fn)(int)) {
        info_.ops.push_back({name, ArgType::Int, [fn](Component& c, const Value& v) {
                                 (static_cast<T&>(c).*fn)(std::get<int>(v));
                             }});
        return *this;
    }
    Reflector& op(const char* name, void (T::*fn)(float)) {
        info_.ops.push_back({name, ArgType::Float, [fn](Component& c, const Value& v) {
                                 (static_cast<T&>(c).*fn)(std::get<float>(v));
                             }});
        return *this;
    }
    Reflector& op(const char* name, void (T::*fn)(const std::string&)) {
        info_.ops.push_back({name, ArgType::String, [fn](Component& c, const Value& v) {
                                 (static_cast<T&>(c).*fn)(std::get<std::string>(v));
                             }});
        return *this;
    }
    Reflector& op(const char* name, void (T::*fn)(std::string)) {
        info_.ops.push_back({name, ArgType::String, [fn](Component& c, const Value& v) {
                                 (static_cast<T&>(c).*fn)(std::get<std::string>(v));
                             }});
        return *this;
    }
    template <class B, class F>
    requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>) Reflector& op(const char* name,
                                                                             F B::*fn) {
        return op(name, static_cast<F T::*>(fn));
    }

  private:
    TypeInfo& info_;
};

template <class T>
concept HasOwnReflect = requires {
    static_cast<void (*)(Reflector<T>&)>(&T::reflect);
};

template <class T, class Base>
TypeInfo& registerType(const char* name) {
    auto* info = new TypeInfo;  // lives for the whole run, like the registry
    info->name = name;
    info->base = &Base::staticType();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info->create = [] { return std::unique_ptr<Component>(new T()); };
    if constexpr (HasOwnReflect<T>) {
        Reflector<T> r(*info);
        T::reflect(r);
    }
    TypeRegistry::instance().add(info);
    return *info;
}

}  // namespace eng

#define TB_COMPONENT(Type, Base)                   \
  public:                                          \
    using Super = Base;                            \
    static const ::eng::TypeInfo& staticType();    \
    const ::eng::TypeInfo& type() const override { \
        return staticType();                       \
    }                                              \
                                                   \
  private:

#define TB_REGISTER(Type)                                                                   \
    const ::eng::TypeInfo& Type::staticType() {                                             \
        static const ::eng::TypeInfo& info = ::eng::registerType<Type, Type::Super>(#Type); \
        return info;                                                                        \
    }                                                                                       \
    [[maybe_unused]] static const bool tb_registered_##Type = (Type::staticType(), true);
