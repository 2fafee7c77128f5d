#pragma once
// The device's back key, which every screen of the bike game answers the way its on-screen back
// control does. The platform layer reports the keyboard's Escape, a phone's back key and a game
// controller's B and Back buttons all as the key "Escape". While a full-screen advert shows, the
// game is suspended and its behaviours never see the key.
#include "engine/input/input.h"

namespace game {

// The back key went down this frame.
inline bool BackKeyDown() {
    return eng::Input::getKeyDown("Escape");
}

// The back key was let go this frame (the challenge menus answer the release).
inline bool BackKeyUp() {
    return eng::Input::getKeyUp("Escape");
}

}  // namespace game
