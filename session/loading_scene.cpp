/*
 * Puts the time scale back to 1 and loads "GamePlay" through a delayed call made by name.
 */
#include "session/loading_scene.h"

#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"

namespace game {

namespace {
constexpr float kPause = 2.f;
}

TB_REGISTER(LoadingScene)

void LoadingScene::reflect(eng::Reflector<LoadingScene>& r) {
    // This string must match the one in invoke() and cancelInvoke(); a rename has to change all of
    // them.
    r.op("Latestart", &LoadingScene::Latestart);
}

void LoadingScene::start() {
    // The scale is global, so a value left by an earlier scene would carry over into this one.
    eng::Time::setTimeScale(1);
    invoke("Latestart", kPause);
}

void LoadingScene::Latestart() {
    cancelInvoke("Latestart");
    eng::SceneManager::LoadScene("GamePlay");
}

}  // namespace game
