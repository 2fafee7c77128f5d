#pragma once
// The template's game-over panel: it stops the engine loop when it comes up, and its buttons
// play the level again ("PlayAgain") or go to the menus ("MainMenu"; the scene MainMenuScene).
#include <string>

#include "engine/scene/registry.h"
#include "framework/oru.h"

namespace game {

class GameOverScript : public Oru {
    TB_COMPONENT(GameOverScript, Oru)

  public:
    // The scene the "MainMenu" button loads: the menus the level was started from.
    std::string MainMenuScene = "MainMenu";

    void OnButtonClick(const Sender& sender, const EventArgs& e) override;

    static void reflect(eng::Reflector<GameOverScript>& r);

  protected:
    void onEnable() override;
};

}  // namespace game
