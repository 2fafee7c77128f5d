#pragma once
// Decides at the start of a level whether the tap-through tutorial is shown, and is the one
// source of the game-start event: when it raises OnGameStart the bike starts to ride and the
// template interface starts its clock. Every level scene holds one. Once the game has started
// it shows the head-up display and switches its own object off.
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "framework/oru.h"

namespace eng {
class Image;
}

namespace game {

class Tutorial : public Oru {
    TB_COMPONENT(Tutorial, Oru)

  public:
    eng::Ref<eng::Object> HudMenu;
    eng::Ref<eng::Object> TutorialContainer;
    float rotateSpeed = 0;
    eng::Vec2 rotationBounds{};
    eng::Ref<eng::Image> progressFill;
    float fillSpeed = 0;

    void StartGame();
    void OnGameStart(const Sender& sender, const EventArgs& e);

    static void reflect(eng::Reflector<Tutorial>& r);

  protected:
    void awake() override;
    // Hears only the game start, not the buttons.
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

  private:
    friend struct TutorialProbe;  // read access for tests
    float tapCount = 0;
};

}  // namespace game
