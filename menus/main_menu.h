#pragma once
// The challenge mode's main menu: "Play" (the player choice), "Credit", "Exit", "Store" and
// "FreeCoins" each record the screen for the back button, slide the main menu away and bring
// their panel in (activating it the first time, replaying its slide after that). When enabled it
// hides every model of the player choice and sets the menu state to the main menu.
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "framework/menus.h"
#include "framework/oru.h"
#include "menus/player_selection_menu.h"

namespace game {

class MainMenu : public Oru {
    TB_COMPONENT(MainMenu, Oru)

  public:
    eng::Ref<eng::Object> PlayerSelection;
    eng::Ref<eng::Object> Store;
    eng::Ref<eng::Object> Credit;
    eng::Ref<eng::Object> ExitMenu;
    eng::Ref<PlayerSelectionMenu> PlayerSelectionScript;
    eng::Ref<eng::Object> FreeCoinObj;

    void OnButtonClick(const Sender& sender, const EventArgs& e) override;

    static void reflect(eng::Reflector<MainMenu>& r);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    void open(MenuStates state, eng::Object* panel, const char* menuName);
};

}  // namespace game
