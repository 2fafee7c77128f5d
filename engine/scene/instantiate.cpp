/*
 * Copies an object tree, names and places the root, and only then hands it to the engine, so code
 * started by adopt finds the copy in place.
 */
#include "engine/scene/instantiate.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/scene/scene_builder.h"

namespace eng {

Object* instantiate(const Object& original, Transform* parent) {
    Engine& e = Engine::get();
    Object* o = copyObjectTree(e, original, nullptr, false);
    o->setName(o->name() + "(Clone)");
    if (parent) o->transform().setParent(parent, false);
    e.adopt(o);
    return o;
}

Object* instantiate(const Object& original, Vec3 position, Quat rotation, Transform* parent) {
    Engine& e = Engine::get();
    Object* o = copyObjectTree(e, original, nullptr, false);
    o->setName(o->name() + "(Clone)");
    // The parent is set first because the position and rotation below are in world space.
    if (parent) o->transform().setParent(parent, false);
    o->transform().setPosition(position);
    o->transform().setRotation(rotation);
    e.adopt(o);
    return o;
}

}  // namespace eng
