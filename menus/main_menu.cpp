/*
 * Opens the panels of the menu's five buttons through one shared path, which updates the static
 * Menus state, raises the tween event for the main menu and then shows the target panel. Enabling
 * the component resets that state, so it must run before a click records a new screen.
 */
#include "menus/main_menu.h"

#include "framework/oru_events.h"
#include "menus/menu_util.h"

namespace game {

TB_REGISTER(MainMenu)

void MainMenu::reflect(eng::Reflector<MainMenu>& r) {
    r.field("PlayerSelection", &MainMenu::PlayerSelection)
        .field("Store", &MainMenu::Store)
        .field("Credit", &MainMenu::Credit)
        .field("ExitMenu", &MainMenu::ExitMenu)
        .field("PlayerSelectionScript", &MainMenu::PlayerSelectionScript)
        .field("FreeCoinObj", &MainMenu::FreeCoinObj);
}

void MainMenu::onEnable() {
    Oru::onEnable();
    // The menu scene opens on the main menu, whatever screen the last visit ended on (the
    // menu state outlives the scene).
    Menus::currentMenu = MenuStates::mainMenu;
    // Both fields are reset together; a previous screen left from the last visit would otherwise
    // remain recorded beside the new current one.
    Menus::previousMenu = MenuStates::mainMenu;
    // The player choice is optional here; without it there are no models to hide.
    if (PlayerSelectionMenu* menu = PlayerSelectionScript.get())
        for (players& p : menu->AllPlayers) setActive(p.playerObject, false);
}

void MainMenu::onDisable() {
    Oru::onDisable();
}

void MainMenu::OnButtonClick(const Sender& sender, const EventArgs&) {
    const std::string name = sender.ToString();
    if (name == "Play")
        open(MenuStates::PlaySelections, PlayerSelection.get(), "PlayerSelection");
    else if (name == "Credit")
        open(MenuStates::CreditMenu, Credit.get(), "CreditMenu");
    else if (name == "Exit")
        open(MenuStates::Exit, ExitMenu.get(), "ExitMenu");
    else if (name == "Store")
        open(MenuStates::StoreSelection, Store.get(), "Store");
    else if (name == "FreeCoins")
        open(MenuStates::FreeCoinsScene, FreeCoinObj.get(), "FreeCurrency");
}

// State and slide-out come first and do not depend on the panel, so a missing panel still changes
// the recorded screen.
void MainMenu::open(MenuStates state, eng::Object* panel, const char* menuName) {
    Menus::currentMenu = state;
    Menus::previousMenu = MenuStates::mainMenu;
    OruEvents::PlayMenuTween.Raise("MainMenu");
    if (!panel) return;
    // An inactive panel is only activated and gets no tween event from here; an active one is
    // already enabled, so its slide has to be requested by name.
    if (panel->activeSelf())
        OruEvents::PlayMenuTween.Raise(menuName);
    else
        panel->setActive(true);
}

}  // namespace game
