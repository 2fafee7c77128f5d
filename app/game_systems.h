#pragma once
// The wiring of a running game in one place: which component types exist, and which systems
// the frame loop drives, in the order it runs them.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/modules.h"

struct GameSystem {
    const char* name;
    eng::SystemFactory create;
};

// Every system of a running game, in order: each step of the frame (the physics step, reading
// input, drawing, the end of the frame) calls them first to last; shutting down frees them
// last to first.
const std::vector<GameSystem>& gameSystems();

// The systems of the list, made with `config`; empty with *error when one cannot start.
using NamedSystems = std::vector<std::pair<std::string, std::unique_ptr<eng::EngineSystem>>>;
NamedSystems createGameSystems(const eng::ModuleConfig& config, std::string* error);

// Registers the component types of every library by name, for scene and template files.
// Called before any content is read; calling it again does nothing.
void registerComponentTypes();
