/*
 * Scales a per-second turn by the frame's length, so the turning rate does not depend on the frame
 * rate.
 */
#include "scenery/object_rotate.h"

#include "engine/core/time.h"

namespace game {

TB_REGISTER(ObjectRotate)

void ObjectRotate::reflect(eng::Reflector<ObjectRotate>& r) {
    r.field("speedVector", &ObjectRotate::speedVector).field("space", &ObjectRotate::space);
}

void ObjectRotate::update() {
    rotateIn(transform(), speedVector * eng::Time::deltaTime(), space);
}

}  // namespace game
