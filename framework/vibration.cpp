/*
 * Passes the pulse length on to the engine's haptics unchanged.
 */
#include "framework/vibration.h"

#include "engine/input/haptics.h"

namespace game {

void Vibration::Vibrate(int64_t milliseconds) {
    eng::Haptics::pulse(milliseconds);
}

}  // namespace game
