#include "audio/sound_controller.h"

namespace game {

// Bus wiring; connected to the framework's event bus once it is in the tree.
void SoundController::subscribe() {}
void SoundController::unsubscribe() {}

}  // namespace game
