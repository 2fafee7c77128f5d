/*
 * Asks for the reload on the frame R goes down, and only while a scene manager exists.
 */
#include "session/restart_level.h"

#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"

namespace game {

TB_REGISTER(RestartLevel)

void RestartLevel::update() {
    if (eng::Input::getKeyDown("R") && eng::SceneManager::exists())
        eng::SceneManager::LoadSceneAsync(eng::SceneManager::current().activeSceneName());
}

}  // namespace game
