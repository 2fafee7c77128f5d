/*
 * Drives controller rumble through the SDL function table. The constructor loads SDL and then
 * starts its controller subsystem; if either step fails, the object stays idle and pulse returns
 * false. Each pulse first brings the map of open controllers up to date, then rumbles them.
 */
#include "engine/platform/sdl_rumble.h"

#include "engine/platform/sdl_library.h"

#include <algorithm>
#include <limits>

#include "engine/core/log.h"

namespace eng {

SdlRumble::SdlRumble() {
    std::string error;
    if (!loadSdl(error)) {
        Log::info("No game-controller vibration: " + error);
        return;
    }
    if (initSdlSubsystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::info(std::string("No game-controller vibration: ") + sdl().GetError());
        return;
    }
    started_ = true;
}

SdlRumble::~SdlRumble() {
    if (!started_) return;
    // Controllers are closed while their subsystem is still running.
    for (auto& [id, c] : open_) sdl().GameControllerClose(c);
    open_.clear();
    quitSdlSubsystem(SDL_INIT_GAMECONTROLLER);
}

void SdlRumble::openControllers() {
    // Forget the ones that were unplugged, then open the ones not yet open.
    for (auto it = open_.begin(); it != open_.end();) {
        if (!sdl().GameControllerGetAttached(it->second)) {
            sdl().GameControllerClose(it->second);
            it = open_.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = 0; i < sdl().NumJoysticks(); ++i) {
        if (!sdl().IsGameController(i)) continue;
        // The index i can shift as devices come and go; the instance id stays with a connected
        // device, so it is the key.
        int id = sdl().JoystickGetDeviceInstanceID(i);
        if (id < 0 || open_.count(id)) continue;
        if (SDL_GameController* c = sdl().GameControllerOpen(i)) open_[id] = c;
    }
}

bool SdlRumble::pulse(int64_t milliseconds) {
    if (!started_ || milliseconds <= 0) return false;
    sdl().GameControllerUpdate();
    openControllers();
    // Clamped, since 4294967296 ms would otherwise wrap to 0.
    auto ms = Uint32(std::min<int64_t>(milliseconds, std::numeric_limits<Uint32>::max()));
    bool any = false;
    for (auto& [id, c] : open_)
        if (sdl().GameControllerRumble(c, 0xFFFF, 0xFFFF, ms) == 0) any = true;
    return any;
}

}  // namespace eng
