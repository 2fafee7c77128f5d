#pragma once
// Vibration on the desktop: the rumble of the connected SDL game controllers. A pulse rumbles
// every controller that can, for the pulse's length; controllers plugged in later are picked up
// at the next pulse. The window run installs it as the Haptics device (engine/input/haptics.h).
#include <cstdint>
#include <map>

struct _SDL_GameController;

namespace eng {

class SdlRumble {
  public:
    SdlRumble();
    ~SdlRumble();
    SdlRumble(const SdlRumble&) = delete;
    SdlRumble& operator=(const SdlRumble&) = delete;

    // Whether SDL's game-controller support started (a pulse is then handed to it).
    bool available() const { return started_; }
    // Rumbles every connected controller that can; false when none did.
    bool pulse(int64_t milliseconds);

  private:
    void openControllers();
    bool started_ = false;
    std::map<int, _SDL_GameController*> open_;  // by joystick instance id
};

}  // namespace eng
