#pragma once
// Vibration pulses. Game code asks for a pulse of some milliseconds; whichever device the
// platform layer installed plays it (a game controller's rumble in a window run). Without a
// device, as in headless runs and tests, a pulse does nothing.
#include <cstdint>
#include <functional>

namespace eng {

class Haptics {
  public:
    // Plays a pulse of that length and says whether a device took it.
    using Device = std::function<bool(int64_t milliseconds)>;

    // Installs the device (an empty one removes it); returns the one it replaces.
    static Device setDevice(Device device);
    static bool hasDevice();
    // Hands the pulse to the device; false when there is none, or it has nothing to vibrate.
    // Lengths of 0 or less are no pulse.
    static bool pulse(int64_t milliseconds);
};

}  // namespace eng
