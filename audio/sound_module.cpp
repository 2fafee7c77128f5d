// Makes the game's sounds when a game starts, before its first scene loads, so that scenes can
// name the clips.
#include "audio/sound_bank.h"
#include "engine/core/modules.h"

namespace game {
namespace {

class SoundsModule : public eng::EngineSystem {};

const bool registered = (eng::registerModule({"sounds", 51,
                                              [](const eng::ModuleConfig&) {
                                                  SoundBank::ensureLoaded();
                                                  return std::make_unique<SoundsModule>();
                                              }}),
                         true);

}  // namespace
}  // namespace game
