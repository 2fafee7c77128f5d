/*
 * Silences the engine loop when enabled and turns a button click into a scene load, ignoring
 * senders with an unknown name.
 */
#include "session/game_over_script.h"

#include "audio/sound_names.h"
#include "engine/scene/scene_manager.h"

namespace game {

TB_REGISTER(GameOverScript)

void GameOverScript::reflect(eng::Reflector<GameOverScript>& r) {
    r.field("MainMenuScene", &GameOverScript::MainMenuScene);
}

void GameOverScript::onEnable() {
    Oru::onEnable();
    StopLoopSpound(LoopSounds::EngineSound);
}

void GameOverScript::OnButtonClick(const Sender& sender, const EventArgs&) {
    const std::string name = sender.ToString();
    if (name == "PlayAgain") {
        // Without a scene manager there is no active scene to name, so the click does nothing.
        if (eng::SceneManager::exists()) LoadScene(eng::SceneManager::current().activeSceneName());
    } else if (name == "MainMenu") {
        LoadScene(MainMenuScene);
    }
}

}  // namespace game
