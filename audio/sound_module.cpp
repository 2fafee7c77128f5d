/*
 * Fills the clip library while creating a system that has no behaviour of its own.
 */
#include "audio/sound_module.h"

#include "audio/sound_bank.h"

namespace game {
namespace {

class SoundsModule : public eng::EngineSystem {};

}  // namespace

std::unique_ptr<eng::EngineSystem> createSoundsSystem(const eng::ModuleConfig&) {
    SoundBank::ensureLoaded();
    return std::make_unique<SoundsModule>();
}

}  // namespace game
