#pragma once
// The template's game-over panel: it stops the engine loop when it comes up, and its buttons
// play the level again ("PlayAgain") or go to the main menu ("MainMenu").
#include "engine/scene/registry.h"
#include "framework/oru.h"

namespace game {

class GameOverScript : public Oru {
    TB_COMPONENT(GameOverScript, Oru)

  public:
    void OnButtonClick(const Sender& sender, const EventArgs& e) override;

    static void reflect(eng::Reflector<GameOverScript>& r) {}

  protected:
    void onEnable() override;
};

}  // namespace game
