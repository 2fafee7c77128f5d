/*
 * Plays background music by raising named play and stop events, and PlayOneBg stops all five loops
 * before it starts a random one.
 */
#include "audio/bg_music_handler.h"

#include <string>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "framework/oru_events.h"

namespace game {

TB_REGISTER(BgMusicHandler)

namespace {
constexpr int kTracks = 5;

std::string track(int k) {
    return "BG_Music" + std::to_string(k);
}

void raise(BusEvent& event, const std::string& name) {
    if (event.HasHandlers()) event.Raise(name);
}

// A uniform draw from 1 to 5.
int drawTrack() {
    // The upper bound is exclusive, hence the + 1.
    return eng::Random::Range(1, kTracks + 1);
}

void stopEvery() {
    for (int k = 1; k <= kTracks; ++k) raise(OruEvents::StopLoopSound, track(k));
}
}  // namespace

// Leaves lastTime and noBg alone, so this track does not begin the 20 s wait.
void BgMusicHandler::start() {
    raise(OruEvents::PlayLoopSound, track(drawTrack()));
}

void BgMusicHandler::PlayOneBg() {
    const float now = eng::Time::timeSinceLevelLoad();
    if (now - lastTime < 20.0f && !noBg) return;
    stopEvery();
    raise(OruEvents::PlayLoopSound, track(drawTrack()));
    noBg = false;
    lastTime = now;
}

void BgMusicHandler::StopAllBG() {
    stopEvery();
    noBg = true;
}

}  // namespace game
