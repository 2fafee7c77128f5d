#include "engine/platform/sdl_rumble.h"

#include <SDL.h>

#include <algorithm>
#include <limits>

#include "engine/core/log.h"

namespace eng {

SdlRumble::SdlRumble() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::info(std::string("No game-controller vibration: ") + SDL_GetError());
        return;
    }
    started_ = true;
}

SdlRumble::~SdlRumble() {
    if (!started_) return;
    for (auto& [id, c] : open_) SDL_GameControllerClose(c);
    open_.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlRumble::openControllers() {
    // Forget the ones that were unplugged, then open the ones not yet open.
    for (auto it = open_.begin(); it != open_.end();) {
        if (!SDL_GameControllerGetAttached(it->second)) {
            SDL_GameControllerClose(it->second);
            it = open_.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        int id = SDL_JoystickGetDeviceInstanceID(i);
        if (id < 0 || open_.count(id)) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) open_[id] = c;
    }
}

bool SdlRumble::pulse(int64_t milliseconds) {
    if (!started_ || milliseconds <= 0) return false;
    SDL_GameControllerUpdate();
    openControllers();
    auto ms = Uint32(std::min<int64_t>(milliseconds, std::numeric_limits<Uint32>::max()));
    bool any = false;
    for (auto& [id, c] : open_)
        if (SDL_GameControllerRumble(c, 0xFFFF, 0xFFFF, ms) == 0) any = true;
    return any;
}

}  // namespace eng
