#pragma once
// Every sound of the game, made in code at start-up: the engine loop, click and crash are
// rendered into sample clips; the jingles, the music and the ambience are streamed clips that
// the synthesiser renders while they play.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace game {

// Clip names, as scenes and sound tables refer to them.
struct SoundClips {
    static constexpr const char* EngineSound = "EngineSound";
    static constexpr const char* Click = "Click";
    static constexpr const char* ObstacleHit = "ObstacleHit";
    static constexpr const char* PlayerDeath = "PlayerDeath";
    static constexpr const char* GameComplete = "GameComplete";
    static constexpr const char* GameOver = "GameOver";
    static constexpr const char* GameEnd = "GameEnd";
    static constexpr const char* CountdownBeep = "CountdownBeep";
    static constexpr const char* CountdownGo = "CountdownGo";
    static constexpr const char* Coin = "Coin";
    static constexpr const char* LevelAmbience = "LevelAmbience";
    // "BG_Music1" to "BG_Music5".
    static std::string backgroundMusic(int track) { return "BG_Music" + std::to_string(track); }
};

class SoundBank {
  public:
    // Makes every clip and adds it to `library` (existing clips of the same names are replaced).
    // Returns the time it took in milliseconds.
    static double createAll(eng::ClipLibrary& library);
    // The same into the engine's clip library, once per process.
    static void ensureLoaded();

    // The individual makers, for tests and tools.
    static eng::ClipPtr engineLoop();
    static eng::ClipPtr click();
    static eng::ClipPtr obstacleHit();
    static eng::ClipPtr playerDeath();
    static eng::ClipPtr gameComplete();
    static eng::ClipPtr gameOver();
    static eng::ClipPtr gameEnd();
    static eng::ClipPtr countdownBeep();
    static eng::ClipPtr countdownGo();
    static eng::ClipPtr coin();
    static std::vector<eng::ClipPtr> backgroundMusic();
    static eng::ClipPtr ambience();
};

}  // namespace game
