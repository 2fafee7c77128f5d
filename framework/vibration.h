#pragma once
// The class-wide vibration hook the buttons end their reaction with. A pulse reaches the
// platform's vibration device (engine/input/haptics.h): a game controller's rumble in a window
// run, nothing in headless runs.
#include <cstdint>

namespace game {

class Vibration {
  public:
    Vibration() = delete;

    // A pulse of that many milliseconds.
    static void Vibrate(int64_t milliseconds);
};

}  // namespace game
