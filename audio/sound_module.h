#pragma once
// The game's sounds as a system of the frame loop: making it makes every sound, before the
// first scene loads, so that scenes can name the clips.
#include <memory>

#include "engine/core/modules.h"

namespace game {

std::unique_ptr<eng::EngineSystem> createSoundsSystem(const eng::ModuleConfig& config);

}  // namespace game
