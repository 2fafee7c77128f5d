#pragma once
// The back action of the challenge menus, for the device's back key (its release), the bus's
// OnBackButtonPress and the on-screen back buttons ("PlayerSelectionBack", "CreditsBack",
// "StoreBack", "LevelSelectionBack", "ControlSelectionBack", "NoAvailable", "WatchVideoBack",
// "PortBack", "ForestBack", "WaterBack", "SkyLevelBack"). What back means follows
// Menus::currentMenu and previousMenu: it slides the screen shown away and the one it was opened
// from back in. Every button release is also logged.
#include "engine/scene/registry.h"
#include "framework/oru.h"

namespace game {

class MenuBackButton : public Oru {
    TB_COMPONENT(MenuBackButton, Oru)

  public:
    void OnButtonClick(const Sender& sender, const EventArgs& e) override;
    void OnBackButtonPress(const Sender& sender, const EventArgs& e);
    void BackAction();
    static bool IsBackButtonName(const std::string& name);

    static void reflect(eng::Reflector<MenuBackButton>& r);

  protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;
};

}  // namespace game
