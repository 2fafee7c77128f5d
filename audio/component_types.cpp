/*
 * Asks both sound component classes for their static type in one call.
 */
#include "audio/component_types.h"

#include "audio/bg_music_handler.h"
#include "audio/sound_controller.h"

namespace game {

void registerSoundsComponentTypes() {
    BgMusicHandler::staticType();
    SoundController::staticType();
}

}  // namespace game
