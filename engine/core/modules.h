#pragma once
// Engine modules (physics, drawing, audio, ...) register a factory at start-up; whoever sets up
// a running game (the executable, tests, tools) creates the systems from this list, in order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace eng {

struct ModuleConfig {
    bool headless = true;     // null renderer and null audio device
    int width = 1280, height = 720;
    std::string audioOut;     // WAV file the mix of a headless run goes to
    std::string contentDir;
};

struct ModuleInfo {
    std::string name;
    int order = 0;  // lower first
    std::function<std::unique_ptr<EngineSystem>(const ModuleConfig&)> create;
};

// Call from a static initialiser: static bool r = (registerModule({...}), true);
void registerModule(ModuleInfo info);
std::vector<ModuleInfo> registeredModules();  // sorted by order

}  // namespace eng
