#pragma once
// The standard sound names. Callers pass the texts themselves; these hold the same values.
namespace game {

struct LoopSounds {
    static constexpr const char* MainMenuBG = "MainMenuBG";
    static constexpr const char* AirportLevel = "AirportLevel";
    static constexpr const char* ForestLevel = "ForestLevel";
    static constexpr const char* WaterLevel = "WaterLevel";
    static constexpr const char* EngineSound = "EngineSound";
};

struct SingleShotSounds {
    static constexpr const char* Click = "Click";
    static constexpr const char* GameComplete = "GameComplete";
    static constexpr const char* ObstacleHit = "ObstacleHit";
    static constexpr const char* PlayerDeath = "PlayerDeath";
};

}  // namespace game
