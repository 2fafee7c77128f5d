/*
 * The static flag is set once and not cleared here, so the carrier whose awake runs first is the
 * survivor.
 */
#include "scenery/dont_destroy_on_load.h"

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace game {

TB_REGISTER(DontDestroyOnLoad)

void DontDestroyOnLoad::awake() {
    eng::Log::info("Dont destroy : " + gameObject().name());
    if (created) {
        eng::Object::destroy(&gameObject());
        return;
    }
    eng::Object::dontDestroyOnLoad(&gameObject());
    created = true;
}

}  // namespace game
