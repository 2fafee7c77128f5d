#pragma once
// The game's background music and ambience, composed in code from seeded rules.
#include <memory>
#include <vector>

#include "audio/synth.h"
#include "engine/audio/audio_clip.h"

namespace game::music {

// The five background tracks, "BG_Music1" to "BG_Music5".
std::vector<std::shared_ptr<const synth::Song>> backgroundTracks();
// The level ambience: wind with distant birds, streamed, named "LevelAmbience".
eng::ClipPtr ambienceClip();

}  // namespace game::music
