#pragma once
// Run-time type information for components: a registered name, the base type, a factory,
// the operations callable by name and the scene-set fields (described in engine/scene).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.h"

namespace eng {

class Component;
struct FieldInfo;  // engine/scene/field.h

struct OpInfo {
    std::string name;
    ArgType arg = ArgType::None;
    std::function<void(Component&, const Value&)> call;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;    // empty for abstract types
    std::vector<std::shared_ptr<const FieldInfo>> fields;  // this type's own, in order
    std::vector<OpInfo> ops;

    // The operation of that name on this type or the nearest base that has it.
    const OpInfo* findOp(std::string_view op) const;
    bool isA(const TypeInfo& other) const {
        for (const TypeInfo* t = this; t; t = t->base)
            if (t == &other) return true;
        return false;
    }
    // Fields of the whole chain, base first.
    std::vector<const FieldInfo*> allFields() const;
    const FieldInfo* findField(std::string_view name) const;
};

class TypeRegistry {
  public:
    static TypeRegistry& instance();
    void add(TypeInfo* type);
    const TypeInfo* find(std::string_view name) const;
    const std::map<std::string, TypeInfo*, std::less<>>& types() const { return types_; }

  private:
    std::map<std::string, TypeInfo*, std::less<>> types_;
};

}  // namespace eng
