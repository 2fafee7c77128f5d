#pragma once
// Scene-set fields. Each component type declares its fields once, in a static reflect():
//
//   static void reflect(eng::Reflector<bikeController>& r) {
//       r.field("MaxSpeed", &bikeController::MaxSpeed);
//       r.op("OnGameStart", &bikeController::OnGameStart);
//   }
//
// That one declaration drives loading from scene and template files, copying, the state dump,
// and reflection at run time (get and set by name). A field's default is its initial value in
// the class. Value types are handled by FieldCodec<T>; specialise it for new types.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/type_info.h"
#include "engine/core/value.h"
#include "engine/scene/json_document.h"

namespace eng {

// Fields are read from a file's JsonValue tree and written as nlohmann's Json.
using Json = nlohmann::json;
class Object;

// What a field reader needs while a file loads.
struct LoadContext {
    std::string file;
    std::string objectPath;
    std::string field;
    // Resolves a path of object names within the file being loaded ("Canvas/Panel/Play").
    std::function<Object*(std::string_view)> findPath;
    // Loads (once) and returns the root of a template by name ("bikes/Bike0").
    std::function<Object*(const std::string&)> findTemplate;

    [[noreturn]] void fail(const std::string& message) const;

    // Work that must wait until every object of the file exists. Deferred work and references
    // run in the order they were asked for, with objectPath and field as they were then for a
    // reference (work sets its own); work may defer more.
    void defer(std::function<void()> work);
    // Sets `slot` (a reference field) to the object at `path` in the file, or fails: the
    // setter gets the object found by path (null for none).
    using ReferenceSetter = void (*)(void* slot, Object* found, const TypeInfo* type,
                                     std::string_view path, LoadContext& ctx);
    void deferReference(void* slot, ReferenceSetter set, std::string_view path,
                        const TypeInfo* type);
    void runDeferred();

  private:
    struct Reference {
        void* slot;
        ReferenceSetter set;
        const TypeInfo* type;
        // Where the path, the object path and the field lie in texts_.
        size_t at;
        uint32_t pathSize, objectPathSize, fieldSize;
    };
    std::vector<Reference> references_;
    // Work with the number of references asked for before it.
    std::vector<std::pair<size_t, std::function<void()>>> work_;
    std::string texts_;  // the references' texts, end to end, in one allocation
};

// Maps originals to copies while an object tree is copied.
struct CopyContext {
    std::unordered_map<const void*, void*> map;
    // Components are keyed by their Component address, which differs from the T address when
    // T has further bases ahead of Component.
    template <class T>
    T* remap(T* original) const {
        if constexpr (std::is_base_of_v<Component, T>) {
            auto it = map.find(static_cast<const Component*>(original));
            return it == map.end() ? original
                                   : static_cast<T*>(static_cast<Component*>(it->second));
        } else {
            auto it = map.find(original);
            return it == map.end() ? original : static_cast<T*>(it->second);
        }
    }
};

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vector,
    Color,
    Enum,
    Reference,
    List,
    Record,
    Callbacks,
    Other
};

struct FieldInfo {
    std::string name;
    // The value type as authors read it ("int", "reference to Probe"). Looked up on use: a
    // component may hold references to its own type, whose type information is still being
    // built while its fields are declared.
    std::string (*typeNameOf)() = nullptr;
    std::string typeName() const { return typeNameOf ? typeNameOf() : std::string(); }
    FieldKind kind = FieldKind::Other;
    std::function<void(void* owner, const JsonValue&, LoadContext&)> read;
    std::function<Json(const void* owner)> write;
    std::function<void(void* dst, const void* src, const CopyContext&)> copy;
    // Scalar access for tools (tuning sliders, the command line); empty for other kinds.
    std::function<Value(const void* owner)> get;
    std::function<bool(void* owner, const Value&)> set;
};

template <class T, class Enable = void>
struct FieldCodec;  // specialisations: bool, int, float, std::string, Vec2, Vec3, Color, Quat,
                    // enums, std::vector<T>, Ref<T>, records with reflect(), CallbackList

// Reflection helpers for records (plain structs with a static reflect(RecordReflector<T>&)).
template <class T>
class RecordReflector {
  public:
    explicit RecordReflector(std::vector<std::shared_ptr<const FieldInfo>>& out) : out_(out) {}
    template <class M>
    RecordReflector& field(const char* name, M T::*member);

  private:
    std::vector<std::shared_ptr<const FieldInfo>>& out_;
};

// Component fields receive their owner as a Component* turned into void*; records as T*.
template <class T>
T* ownerCast(void* p) {
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(static_cast<Component*>(p));
    else
        return static_cast<T*>(p);
}
template <class T>
const T* ownerCast(const void* p) {
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<const T*>(static_cast<const Component*>(p));
    else
        return static_cast<const T*>(p);
}

template <class T, class M>
std::shared_ptr<FieldInfo> makeField(const char* name, M T::*member) {
    auto f = std::make_shared<FieldInfo>();
    f->name = name;
    f->typeNameOf = &FieldCodec<M>::typeName;
    f->kind = FieldCodec<M>::kind;
    f->read = [member](void* owner, const JsonValue& j, LoadContext& ctx) {
        FieldCodec<M>::read(j, ownerCast<T>(owner)->*member, ctx);
    };
    f->write = [member](const void* owner) {
        return FieldCodec<M>::write(ownerCast<T>(owner)->*member);
    };
    f->copy = [member](void* dst, const void* src, const CopyContext& ctx) {
        FieldCodec<M>::copy(ownerCast<T>(dst)->*member, ownerCast<T>(src)->*member, ctx);
    };
    if constexpr (requires(const M& m, M& w, const Value& v) {
                      { FieldCodec<M>::toValue(m) } -> std::convertible_to<Value>;
                      { FieldCodec<M>::fromValue(w, v) } -> std::convertible_to<bool>;
                  }) {
        f->get = [member](const void* owner) {
            return FieldCodec<M>::toValue(ownerCast<T>(owner)->*member);
        };
        f->set = [member](void* owner, const Value& v) {
            return FieldCodec<M>::fromValue(ownerCast<T>(owner)->*member, v);
        };
    }
    return f;
}

template <class T>
template <class M>
RecordReflector<T>& RecordReflector<T>::field(const char* name, M T::*member) {
    out_.push_back(makeField<T, M>(name, member));
    return *this;
}

// A type's or a record's fields by name: of two fields of one name (a type's own and its
// base's), the later in the list counts.
class FieldTable {
  public:
    explicit FieldTable(const std::vector<const FieldInfo*>& fields);
    const FieldInfo* find(std::string_view name) const;

  private:
    std::vector<std::pair<std::string_view, const FieldInfo*>> byName_;  // sorted by name
};

// Reads every field of a record or component from a JSON object; unknown keys are errors.
// Keys in `reservedKeys` are left to the caller.
void readFields(void* owner, const FieldTable& fields, const JsonValue& j, LoadContext& ctx,
                std::initializer_list<std::string_view> reservedKeys = {});
Json writeFields(const void* owner, const std::vector<const FieldInfo*>& fields);
void copyFields(void* dst, const void* src, const std::vector<const FieldInfo*>& fields,
                const CopyContext& ctx);

}  // namespace eng

#include "engine/scene/field_codecs.h"
