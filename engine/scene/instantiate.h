#pragma once
// Copies of templates and live object trees that join the running scene.
#include "engine/core/math.h"

namespace eng {

class Object;
class Transform;

// Copies a template or a live object tree with every component's fields, named "<name>(Clone)";
// references that point inside the copied tree point to the copies. The copy is active in the
// scene at once (awake and onEnable run before this returns).
Object* instantiate(const Object& original, Transform* parent = nullptr);
// The same, placed at a world position and rotation.
Object* instantiate(const Object& original, Vec3 position, Quat rotation,
                    Transform* parent = nullptr);

}  // namespace eng
