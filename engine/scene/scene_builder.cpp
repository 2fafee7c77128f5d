/*
 * Turns parsed scene and template descriptions into object trees owned by the builder. A build has
 * two phases: buildObject walks the description depth first, creating objects, entering their
 * paths in paths_ and reading fields, then finish() does the work that had to wait for the whole
 * file. All steps share ctx_, whose objectPath and field tell where the reader stands when a fault
 * is reported. Roots collect in roots_, and the destructor discards them unless release() was
 * called first. Template copies come from copyObjectTree, which makes the objects in one pass and
 * fills their fields in a second.
 */
#include "engine/scene/scene_builder.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/type_info.h"

namespace eng {

namespace {
// The order must match kObjectKeys entry for entry, because ObjectMembers uses the position of a
// matched name as the enumerator. A key left out of the list would still compile and leave an
// empty last entry.
enum ObjectKey {
    kName,
    kTag,
    kActive,
    kPosition,
    kRotation,
    kScale,
    kComponents,
    kChildren,
    kTemplate,
    kOverrides,
    kObjectKeyCount
};
constexpr std::array<std::string_view, kObjectKeyCount> kObjectKeys = {
    "name",  "tag",        "active",   "position", "rotation",
    "scale", "components", "children", "template", "overrides"};

// An object description's members by key, found in one pass over them, and the first key that
// is none of these, if any.
struct ObjectMembers {
    // Null for a key the description lacks. The pointers lead into the JSON value given to the
    // constructor, so they hold only as long as it does.
    std::array<const JsonValue*, kObjectKeyCount> at{};
    std::string_view unknown;
    bool hasUnknown = false;
    explicit ObjectMembers(const JsonValue& j) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string_view key = it.key();
            size_t k = 0;
            while (k < kObjectKeyCount && kObjectKeys[k] != key) ++k;
            if (k < kObjectKeyCount) {
                at[k] = &*it;
            } else if (!hasUnknown) {
                // Recorded rather than thrown here, so that buildObject can first work out the
                // object's path for the message.
                unknown = key;
                hasUnknown = true;
            }
        }
    }
    const JsonValue* operator[](ObjectKey k) const { return at[k]; }
};

// How many levels deep an object tree reaches (a lone object is 1).
int treeDepth(const Object& o) {
    int deepest = 0;
    for (auto* c : o.transform().children())
        deepest = std::max(deepest, treeDepth(c->gameObject()));
    // A root with one child that has one child of its own gives 1, then 2, then 3.
    return deepest + 1;
}
}  // namespace

SceneBuilder::SceneBuilder(Engine& engine, std::string file, TemplateSource templates)
    : engine_(engine) {
    ctx_.file = std::move(file);
    // Both callbacks capture this, so the builder has to stay at one address while ctx_ can call
    // them. A path lookup sees just what has been entered in paths_ by then.
    ctx_.findPath = [this](std::string_view path) { return paths_.find(path); };
    // A fault inside a template is reported from where the template is used as well.
    ctx_.findTemplate = [this,
                         templates = std::move(templates)](const std::string& name) -> Object* {
        // With no source given, a template name finds nothing, and buildObject reports it as a
        // reference to nothing.
        if (!templates) return nullptr;
        try {
            return templates(name);
        } catch (const SceneError& e) {
            // The prefixes add up through nested templates: a fault in B, used by A, used by a
            // scene, names 'A' first and then 'B'.
            ctx_.fail("in template '" + name + "': " + e.what());
        }
    };
}

SceneBuilder::~SceneBuilder() {
    // Runs also when a fault unwinds out of a build. Only roots are listed, so discard is relied
    // on to take the children with them.
    for (Object* r : roots_) engine_.discard(r);
}

std::vector<Object*> SceneBuilder::release() {
    // Leaves roots_ empty, so the destructor has nothing to discard and a second call returns an
    // empty list.
    return std::exchange(roots_, {});
}

JsonDocument SceneBuilder::parseFile(const std::string& path) {
    return JsonDocument::parseFile(path);
}

std::vector<Object*> SceneBuilder::buildScene(const Json& root) {
    // The temporary document lives until the end of this full expression, so its values stay valid
    // through the whole build, finish() included.
    return buildScene(JsonDocument::fromJson(root).root());
}

Object* SceneBuilder::buildTemplate(const Json& root) {
    return buildTemplate(JsonDocument::fromJson(root).root());
}

// Use a builder for one file: paths_ and built_ are not emptied between builds, so a second build
// would find the first one's paths and validate its objects again.
std::vector<Object*> SceneBuilder::buildScene(const JsonValue& root) {
    asTemplate_ = false;
    ctx_.objectPath.clear();
    ctx_.field.clear();
    // fail throws, here and below, so the code after a check can rely on what was checked.
    if (!root.is_object()) ctx_.fail("a scene file holds an object with an \"objects\" list");
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "objects")
            ctx_.fail("unknown key '" + std::string(it.key()) + "' at the top of a scene");
    if (!root.contains("objects") || !root["objects"].is_array())
        ctx_.fail("a scene needs an \"objects\" list");
    for (auto& o : root["objects"]) buildObject(o, nullptr, "", false, 1);
    finish();
    // This is a copy of the list; the builder still owns the roots until release() is called.
    return roots_;
}

Object* SceneBuilder::buildTemplate(const JsonValue& root) {
    asTemplate_ = true;
    buildObject(root, nullptr, "", true, 1);
    finish();
    // The single call with a null parent added exactly one root, so in a new builder front() is
    // the template.
    return roots_.front();
}

void SceneBuilder::registerPaths(Object& o, std::string_view parentPath) {
    const std::string_view path = paths_.join(parentPath, o.name());
    paths_.insert(path, &o);  // the first object of a path wins
    // Added even when the path was already taken, so objects with the same name under one parent
    // are all validated in finish().
    built_.push_back(&o);
    for (auto* c : o.transform().children()) registerPaths(c->gameObject(), path);
}

const SceneBuilder::ComponentType* SceneBuilder::componentType(std::string_view name) {
    auto it = types_.find(name);
    if (it != types_.end()) return it->second.get();
    const TypeInfo* type = TypeRegistry::instance().find(name);
    if (!type) return nullptr;
    auto entry = std::make_unique<ComponentType>(
        ComponentType{std::string(name), type, FieldTable(type->allFields())});
    // Taken before the move below, because entry is null afterwards.
    const ComponentType* out = entry.get();
    // The key is a view of the name stored inside the entry itself. The entry sits behind a
    // unique_ptr, so that text stays in place when the map grows.
    types_.emplace(out->name, std::move(entry));
    return out;
}

// Builds one object and, through recursion, its children. A null parent makes a root, and depth is
// the object's own level, starting at 1. The order matters: the name gives the path used in
// messages, the object must exist before its values are set, and it is registered before its
// components and children are built.
Object* SceneBuilder::buildObject(const JsonValue& j, Transform* parent,
                                  std::string_view parentPath, bool asTemplate, int depth) {
    ctx_.field.clear();
    if (!j.is_object()) ctx_.fail("expected an object description, got " + describeJson(j));
    std::string name = "Object";
    const ObjectMembers m(j);
    const JsonValue* nameValue = m[kName];
    if (nameValue) {
        if (!nameValue->is_string()) {
            ctx_.field = "name";
            ctx_.fail("expected text");
        }
        name = nameValue->str();
    }
    // For a template copy without a name of its own this is provisional, ending in "Object"; it is
    // joined again once the copy has brought its name.
    std::string_view path = paths_.join(parentPath, name);
    ctx_.objectPath = path;
    if (m.hasUnknown) {
        ctx_.field = m.unknown;
        ctx_.fail("unknown key");
    }

    Object* o = nullptr;
    const JsonValue* templateName = m[kTemplate];
    const JsonValue* components = m[kComponents];
    if (templateName) {
        ctx_.field = "template";
        if (!templateName->is_string()) ctx_.fail("expected a template name");
        std::string tname = templateName->get<std::string>();
        Object* source = ctx_.findTemplate ? ctx_.findTemplate(tname) : nullptr;
        if (!source) ctx_.fail("reference to nothing: no template '" + tname + "'");
        // depth - 1 counts the levels above this object. At depth 3, a template 254 levels deep
        // gives 2 + 254 = 256 and fits; one of 255 gives 257 and is refused before anything is
        // copied.
        if (depth - 1 + treeDepth(*source) > kMaxObjectDepth)
            ctx_.fail("the copy of '" + tname + "' would nest objects deeper than " +
                      std::to_string(kMaxObjectDepth) + " levels");
        o = copyObjectTree(engine_, *source, parent, asTemplate);
        if (!parent) roots_.push_back(o);
        // The name has to be set before registerPaths runs, since that builds the paths from
        // o->name().
        if (nameValue)
            o->setName(name);
        else
            path = paths_.join(parentPath, o->name());
        ctx_.objectPath = path;
        if (components) {
            ctx_.field = "components";
            ctx_.fail("a template copy cannot add components; use overrides");
        }
    } else {
        // Room for the transform and the listed components, so the list is not regrown.
        const size_t count = 1 + (components && components->is_array() ? components->size() : 0);
        o = engine_.newObject(std::move(name), asTemplate, count);
        if (parent) {
            // Both sides of the link are set by hand and belong together: the walks over
            // children(), such as registerPaths, go by the parent's list.
            o->transform_->parent_ = parent;
            parent->children_.push_back(o->transform_);
        } else {
            // A root is ours from the moment it exists, so a fault further down frees it.
            roots_.push_back(o);
        }
    }
    Transform& t = o->transform();
    // A key that is absent leaves the value as it is, so a template copy keeps the template's tag,
    // active state, position, rotation and scale unless the file gives its own.
    if (const JsonValue* v = m[kTag]) {
        ctx_.field = "tag";
        std::string tag;
        FieldCodec<std::string>::read(*v, tag, ctx_);
        o->setTag(std::move(tag));
    }
    if (const JsonValue* v = m[kActive]) {
        ctx_.field = "active";
        bool a = true;
        FieldCodec<bool>::read(*v, a, ctx_);
        o->activeSelf_ = a;
    }
    if (const JsonValue* v = m[kPosition]) {
        ctx_.field = "position";
        Vec3 p;
        FieldCodec<Vec3>::read(*v, p, ctx_);
        t.localPosition_ = p;
    }
    if (const JsonValue* v = m[kRotation]) {
        ctx_.field = "rotation";
        Quat q;
        FieldCodec<Quat>::read(*v, q, ctx_);
        t.localRotation_ = q;
    }
    if (const JsonValue* v = m[kScale]) {
        ctx_.field = "scale";
        Vec3 sc;
        FieldCodec<Vec3>::read(*v, sc, ctx_);
        t.localScale_ = sc;
    }
    ctx_.field.clear();
    if (templateName) {
        // The copied tree's objects can be referenced by path like any other.
        registerPaths(*o, parentPath);
        if (const JsonValue* v = m[kOverrides]) applyOverrides(*o, *v);
    } else {
        // Entered before the children are built, so built_ holds parents ahead of their children
        // and finish() validates in that order.
        paths_.insert(path, o);
        built_.push_back(o);
        if (components) buildComponents(*o, *components);
    }
    if (const JsonValue* children = m[kChildren]) {
        ctx_.field = "children";
        if (!children->is_array()) ctx_.fail("expected a list of objects");
        // Checked before going down: a file nested thousands deep must not exhaust the stack.
        if (!children->empty() && depth >= kMaxObjectDepth)
            ctx_.fail("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        // An object at level 255 may have children at level 256; one at level 256 may have only an
        // empty list.
        for (auto& c : *children) buildObject(c, &t, path, asTemplate, depth + 1);
    }
    // Building the children moved objectPath on to them, so it is set back to this object.
    ctx_.objectPath = path;
    ctx_.field.clear();
    return o;
}

void SceneBuilder::buildComponents(Object& o, const JsonValue& list) {
    ctx_.field = "components";
    if (!list.is_array()) ctx_.fail("expected a list of components");
    for (size_t i = 0; i < list.size(); ++i) {
        const JsonValue& c = list[i];
        char index[24];
        // The largest 64-bit size_t has 20 digits, so 24 characters are enough and the result
        // needs no error check.
        const auto written = std::to_chars(index, index + sizeof index, i);
        // Until the type is known, faults are placed by position, such as "components[2]"; after
        // that by type name.
        ctx_.field.assign("components[").append(index, written.ptr).append("]");
        const JsonValue* typeName = c.find("type");
        if (!c.is_object() || !typeName || !typeName->is_string())
            ctx_.fail("a component needs a \"type\"");
        const std::string_view tname = typeName->str();
        const ComponentType* entry = componentType(tname);
        if (!entry) ctx_.fail("unknown component type '" + std::string(tname) + "'");
        const TypeInfo* type = entry->type;
        if (!type->create)
            ctx_.fail("component type '" + std::string(tname) + "' cannot be placed in a scene");
        // An object already has its transform when it is created, so listing one here would ask
        // for a second.
        if (type == &Transform::staticType()) {
            ctx_.fail("the transform is set with position, rotation and scale");
        }
        Component* comp = o.addComponent(*type);
        if (const JsonValue* enabled = c.find("enabled")) {
            ctx_.field.assign(tname).append(".enabled");
            bool e = true;
            FieldCodec<bool>::read(*enabled, e, ctx_);
            comp->enabled_ = e;
        }
        ctx_.field.assign(tname);
        // The address passed is that of the Component base, as in applyOverrides and
        // copyObjectTree, so field access has to start from there. "type" and "enabled" are
        // handled above and are not fields.
        readFields(static_cast<void*>(comp), entry->fields, c, ctx_, {"type", "enabled"});
    }
    ctx_.field.clear();
}

// Changes components the copy already has and adds none. Keys are paths relative to the copy's
// root, and an empty key means the root itself.
void SceneBuilder::applyOverrides(Object& root, const JsonValue& overrides) {
    ctx_.field = "overrides";
    if (!overrides.is_object()) ctx_.fail("expected {\"child/path\": {\"Type\": {fields}}}");
    // Copied because the loop reassigns objectPath: with "Bike" here, the key "Body/Wheel" is
    // reported as "Bike/Body/Wheel".
    std::string rootPath = ctx_.objectPath;
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        Object* target = &root;
        if (!it.key().empty()) {
            Transform* t = root.transform().find(it.key());
            // The previous entry left a component type name in field.
            ctx_.field = "overrides";
            if (!t)
                ctx_.fail("reference to nothing: the template has no child '" +
                          std::string(it.key()) + "'");
            target = &t->gameObject();
        }
        ctx_.objectPath = it.key().empty() ? rootPath : rootPath + "/" + std::string(it.key());
        if (!it->is_object()) ctx_.fail("expected {\"Type\": {fields}}");
        for (auto jt = it->begin(); jt != it->end(); ++jt) {
            ctx_.field = jt.key();
            const ComponentType* entry = componentType(jt.key());
            if (!entry) ctx_.fail("unknown component type");
            Component* comp = target->getComponent(*entry->type);
            if (!comp)
                ctx_.fail("reference to nothing: the object has no " + std::string(jt.key()));
            if (!jt->is_object()) ctx_.fail("expected an object of fields");
            readFields(static_cast<void*>(comp), entry->fields, *jt, ctx_, {"type", "enabled"});
            if (jt->contains("enabled")) {
                ctx_.field = std::string(jt.key()) + ".enabled";
                bool e = true;
                FieldCodec<bool>::read((*jt)["enabled"], e, ctx_);
                comp->enabled_ = e;
            }
        }
    }
    ctx_.objectPath = rootPath;
}

void SceneBuilder::finish() {
    // References and checks that needed the whole file (they may add more).
    ctx_.runDeferred();
    // Editor-edit checks run once the whole file is in place.
    for (Object* o : built_)
        for (auto& c : o->components_) engine_.guarded("onValidate", [&] { c->onValidate(); });
}

// ---- copies --------------------------------------------------------------------------------

namespace {
// First pass of a copy: makes the objects and components, and records in ctx.map which copy stands
// for which original. Fields wait in pairs, because one may refer to an object further on in the
// tree that has no copy yet.
Object* copyShape(Engine& engine, const Object& src, Transform* parent, bool asTemplate,
                  CopyContext& ctx, std::vector<std::pair<const Component*, Component*>>& pairs) {
    Object* o = engine.newObject(src.name(), asTemplate);
    o->setTag(src.tag());
    const Transform& st = src.transform();
    Transform& t = o->transform();
    t.setLocalPosition(st.localPosition());
    t.setLocalRotation(st.localRotation());
    t.setLocalScale(st.localScale());
    ctx.map[&src] = o;
    // Cast to Component first, so the transform is entered by the same kind of pointer as the
    // other components below.
    ctx.map[static_cast<const Component*>(&st)] = static_cast<Component*>(&t);
    for (auto& c : src.components()) {
        // The new object came with its own transform, whose values were set above.
        if (c.get() == &st) continue;
        Component* nc = o->addComponent(c->type());
        // A component that could not be added is left out of both the map and the field pass.
        if (!nc) continue;
        nc->setEnabled(c->enabled());
        ctx.map[c.get()] = nc;
        pairs.push_back({c.get(), nc});
    }
    for (auto* child : st.children())
        copyShape(engine, child->gameObject(), &t, asTemplate, ctx, pairs);
    if (parent) t.setParent(parent, false);
    // Switched off last, once the components, children and parent are in place.
    if (!src.activeSelf()) o->setActive(false);
    return o;
}
}  // namespace

Object* copyObjectTree(Engine& engine, const Object& original, Transform* parent, bool asTemplate) {
    CopyContext ctx;
    std::vector<std::pair<const Component*, Component*>> pairs;
    Object* root = copyShape(engine, original, parent, asTemplate, ctx, pairs);
    // The map is complete by now. If a component on A refers to A's child B, the map leads from B
    // to its copy, whichever was made first.
    for (auto& [src, dst] : pairs)
        copyFields(static_cast<void*>(dst), static_cast<const void*>(src), src->type().allFields(),
                   ctx);
    return root;
}

}  // namespace eng
