#pragma once
// What the systems of a running game are made from. Each library that brings a system to the
// frame loop offers a factory for it (createPhysicsSystem, createRenderSystem, ...);
// app/game_systems.cpp lists them, in the order the frame runs them, and the game runtime
// creates them from that list.
#include <memory>
#include <string>

#include "engine/core/engine.h"

namespace eng {

struct ModuleConfig {
    bool headless = true;  // null renderer and null audio device
    int width = 1280, height = 720;
    std::string audioOut;  // WAV file the mix of a headless run goes to
    std::string contentDir;
    std::string adsMode = "always";  // "always", "never" or "random"
    unsigned long long seed = 0x5EED;
};

// Null when the system cannot start (the reason is logged).
using SystemFactory = std::unique_ptr<EngineSystem> (*)(const ModuleConfig&);

}  // namespace eng
