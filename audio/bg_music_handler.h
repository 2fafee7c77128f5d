#pragma once
// Picks one of the five background loops, "BG_Music1" to "BG_Music5", through the sound bus.
#include "engine/scene/registry.h"
#include "framework/oru.h"

namespace game {

class BgMusicHandler : public Oru {
    TB_COMPONENT(BgMusicHandler, Oru)
  public:
    // Seconds since the scene was loaded when PlayOneBg last started a track. It is not reset
    // by scene loads.
    static inline float lastTime = 0;
    // Set by StopAllBG, cleared when PlayOneBg starts a track.
    static inline bool noBg = false;

    // Changes to a random track, at most once in 20 s unless the music was stopped.
    static void PlayOneBg();
    // Stops every track.
    static void StopAllBG();

  protected:
    void start() override;
};

}  // namespace game
