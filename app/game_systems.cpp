#include "app/game_systems.h"

#include "audio/component_types.h"
#include "audio/sound_module.h"
#include "engine/ads/ads.h"
#include "engine/animation/component_types.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/component_types.h"
#include "engine/core/startup_trace.h"
#include "engine/input/input.h"
#include "engine/physics/component_types.h"
#include "engine/physics/physics_system.h"
#include "engine/render/component_types.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "engine/ui/component_types.h"
#include "engine/ui/ui_system.h"
#include "framework/component_types.h"
#include "menus/component_types.h"
#include "persistence/component_types.h"
#include "riding/component_types.h"
#include "scenery/component_types.h"
#include "session/component_types.h"

namespace {

std::unique_ptr<eng::EngineSystem> createInputSystem(const eng::ModuleConfig&) {
    return std::make_unique<eng::InputSystem>();
}

std::unique_ptr<eng::EngineSystem> createSceneManager(const eng::ModuleConfig& config) {
    return std::make_unique<eng::SceneManager>(config.contentDir);
}

}  // namespace

const std::vector<GameSystem>& gameSystems() {
    static const std::vector<GameSystem> systems = {
        {"input", createInputSystem},           // read first: the interface sees this frame's input
        {"physics", eng::createPhysicsSystem},  // the fixed steps
        {"tween", eng::createTweenSystem},      // moves and fades, before anything is drawn
        {"ads", eng::createAdsSystem},          // the advert count-down
        {"audio", eng::createAudioSystem},      // the device; mixes at the end of the frame
        {"sounds", game::createSoundsSystem},   // the game's clips, once the device is open
        {"render", eng::createRenderSystem},    // the scene
        {"ui", eng::createUiSystem},            // the interface, over the scene
        {"scenes", createSceneManager},         // a requested scene switch, last in the frame
    };
    return systems;
}

NamedSystems createGameSystems(const eng::ModuleConfig& config, std::string* error) {
    NamedSystems made;
    for (const GameSystem& s : gameSystems()) {
        eng::StartupTrace::Span phase(s.name);
        auto system = s.create(config);
        if (!system) {
            if (error) *error = std::string("could not start the ") + s.name + " module";
            // Freed last to first, as at shutdown.
            while (!made.empty()) made.pop_back();
            return made;
        }
        made.emplace_back(s.name, std::move(system));
    }
    return made;
}

void registerComponentTypes() {
    eng::registerPhysicsComponentTypes();
    eng::registerRenderComponentTypes();
    eng::registerUiComponentTypes();
    eng::registerAudioComponentTypes();
    eng::registerAnimationComponentTypes();
    game::registerFrameworkComponentTypes();
    game::registerPersistenceComponentTypes();
    game::registerSoundsComponentTypes();
    game::registerRidingComponentTypes();
    game::registerSessionComponentTypes();
    game::registerMenusComponentTypes();
    game::registerSceneryComponentTypes();
}
