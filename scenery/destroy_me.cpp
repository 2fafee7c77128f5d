/*
 * Hands the delay to the engine's timed destroy, so no update is needed.
 */
#include "scenery/destroy_me.h"

#include "engine/core/object.h"

namespace game {

TB_REGISTER(DestroyMe)

void DestroyMe::start() {
    eng::Object::destroy(&gameObject(), time);
}

}  // namespace game
