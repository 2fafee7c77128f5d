/*
 * Builds the type descriptions of the basic component classes and registers them by name on first
 * use. Each description points to its base, forming a chain that lookups follow, and the registry
 * stores pointers without owning the descriptions.
 */
#include "engine/core/type_info.h"

#include "engine/core/behaviour.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace eng {

const OpInfo* TypeInfo::findOp(std::string_view op) const {
    // The walk goes from derived to base, so a type's own operation hides one of the same name
    // further up.
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& o : t->ops)
            if (o.name == op) return &o;
    return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::add(TypeInfo* type) {
    // The first registration of a name stays; a later one is logged and dropped.
    if (types_.count(type->name)) {
        Log::error("Component type " + type->name + " is registered twice.");
        return;
    }
    types_[type->name] = type;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second;
}

namespace {
const TypeInfo& abstractType(const char* name, const TypeInfo* base) {
    auto* info = new TypeInfo;  // lives for the whole run, like the registry
    info->name = name;
    info->base = base;
    TypeRegistry::instance().add(info);
    return *info;
}
}  // namespace

const TypeInfo& Component::staticType() {
    static const TypeInfo& info = abstractType("Component", nullptr);
    return info;
}

const TypeInfo& Behaviour::staticType() {
    // Evaluating the argument registers the base before the derived type.
    static const TypeInfo& info = abstractType("Behaviour", &Component::staticType());
    return info;
}

const TypeInfo& Transform::staticType() {
    // The description must be static: the registry keeps its address, and isA() compares
    // addresses, not names.
    static TypeInfo info = [] {
        TypeInfo t;
        t.name = "Transform";
        t.base = &Component::staticType();
        return t;
    }();
    // The static initialiser runs once, so repeated calls don't register the type again.
    static bool registered = (TypeRegistry::instance().add(&info), true);
    (void)registered;
    return info;
}

const TypeInfo& Transform::type() const {
    return staticType();
}

const char* toString(ArgType t) {
    switch (t) {
        case ArgType::None:
            return "nothing";
        case ArgType::Bool:
            return "bool";
        case ArgType::Int:
            return "int";
        case ArgType::Float:
            return "float";
        case ArgType::String:
            return "text";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "?";
}

}  // namespace eng
