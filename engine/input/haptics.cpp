/*
 * Holds one process-wide vibration callback, created empty on first use. Pulses of positive length
 * go to it, and its answer is passed back.
 */
#include "engine/input/haptics.h"

#include <utility>

namespace eng {

namespace {
Haptics::Device& device() {
    static Haptics::Device d;
    return d;
}
}  // namespace

Haptics::Device Haptics::setDevice(Device d) {
    return std::exchange(device(), std::move(d));
}

bool Haptics::hasDevice() {
    return bool(device());
}

bool Haptics::pulse(int64_t milliseconds) {
    if (milliseconds <= 0 || !device()) return false;
    return device()(milliseconds);
}

}  // namespace eng
