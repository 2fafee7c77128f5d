/*
 * Scene objects build their component lists here, while the engine owns the objects and decides
 * when callbacks run. Changes that can affect activity, such as a new component, a changed flag or
 * a new parent, are passed to the engine through refreshActivation once the object has been
 * adopted. Messages reach components by operation name through callOp, and lookups walk the
 * engine's scene objects and skip inactive ones.
 */
#include "engine/core/object.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_info.h"

namespace eng {

Object::~Object() {
    // Components go in reverse order of addition; the transform last.
    while (!components_.empty()) components_.pop_back();
}

Object* Object::create(std::string name, Transform* parent) {
    Engine& e = Engine::get();
    Object* o = e.newObject(std::move(name), false);
    if (parent) {
        // Both directions of the link are set before adopt, so the engine receives the object
        // already in its place in the tree.
        o->transform_->parent_ = parent;
        parent->children_.push_back(o->transform_);
    }
    e.adopt(o);
    return o;
}

// One inactive ancestor is enough to make the object inactive, whatever its own flag says.
bool Object::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (adopted_) Engine::get().refreshActivation(*this);
}

void Object::hierarchyChanged() {
    if (adopted_) Engine::get().refreshActivation(*this);
}

std::string Object::path() const {
    std::string p = name_;
    for (const Transform* t = transform_->parent(); t; t = t->parent())
        p = t->gameObject().name_ + "/" + p;
    return p;
}

Component* Object::addComponent(const TypeInfo& type) {
    // A type without a create function cannot be instantiated; callers get null and must check for
    // it.
    if (!type.create) {
        Log::error("Cannot add component " + type.name + " to " + name_ +
                   ": the type is abstract.");
        return nullptr;
    }
    auto c = type.create();
    c->object_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // Comes last, when the component knows its object and is in the list.
    if (adopted_) Engine::get().refreshActivation(*this);
    return raw;
}

// Returns the first match in order of addition; isA is asked, not plain equality.
Component* Object::getComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (c->type().isA(type)) return c.get();
    return nullptr;
}

namespace {
// Returns 1 when the operation was called and 0 otherwise. A component lacking the operation is
// passed over silently, but a wrong argument type is logged. An operation that takes no argument
// ignores whatever was sent.
int callOp(Component& c, std::string_view op, const Value& arg) {
    const OpInfo* info = c.type().findOp(op);
    if (!info) return 0;
    if (info->arg != ArgType::None && argTypeOf(arg) != info->arg) {
        Log::error("Operation " + std::string(op) + " of " + c.type().name + " takes " +
                   toString(info->arg) + ", not " + toString(argTypeOf(arg)) + ".");
        return 0;
    }
    Engine::get().guarded(info->name.c_str(), [&] { info->call(c, arg); });
    return 1;
}
}  // namespace

int Object::sendMessage(std::string_view op, const Value& arg) {
    int n = 0;
    // Goes by index and rereads the size, because an operation may add a component and so move the
    // vector's storage. Components added that way are reached too.
    for (size_t i = 0; i < components_.size(); ++i) n += callOp(*components_[i], op, arg);
    return n;
}

int Object::broadcastMessage(std::string_view op, const Value& arg) {
    // Checked again at each level, so an inactive child cuts off its whole subtree. sendMessage
    // has no such check.
    if (!activeInHierarchy()) return 0;
    int n = sendMessage(op, arg);
    auto children = transform_->children();
    for (auto* c : children) n += c->gameObject().broadcastMessage(op, arg);
    return n;
}

// A plain name matches an object at any depth, while a path must start at a root:
// "Canvas/Panel/Play" looks for a root called Canvas and asks its transform for "Panel/Play".
Object* Object::find(std::string_view nameOrPath) {
    auto slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    for (Object* o : Engine::get().sceneObjects()) {
        if (!o->activeInHierarchy()) continue;
        if (slash == std::string_view::npos) {
            if (o->name_ == nameOrPath) return o;
        } else if (!o->transform_->parent() && o->name_ == first) {
            Transform* t = o->transform_->find(nameOrPath.substr(slash + 1));
            // If this root lacks the path or the object found is inactive, the search goes on,
            // since another root may share the name.
            if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
        }
    }
    return nullptr;
}

Object* Object::findWithTag(std::string_view tag) {
    for (Object* o : Engine::get().sceneObjects())
        if (o->tag_ == tag && o->activeInHierarchy()) return o;
    return nullptr;
}

// Collects matches in the engine's scene order; the result is empty when nothing active has the
// tag.
std::vector<Object*> Object::findGameObjectsWithTag(std::string_view tag) {
    std::vector<Object*> out;
    for (Object* o : Engine::get().sceneObjects())
        if (o->tag_ == tag && o->activeInHierarchy()) out.push_back(o);
    return out;
}

void Object::destroy(Object* object, float delay) {
    if (object) Engine::get().destroy(object, delay);
}

void Object::destroy(Component* component) {
    if (component) Engine::get().destroy(component);
}

void Object::dontDestroyOnLoad(Object* object) {
    if (!object) return;
    // Only whole trees survive: the root carries the mark.
    object->transform().root().gameObject().persistent_ = true;
}

}  // namespace eng
