/*
 * Turns three back signals, the released back key, the bus event and a click on a listed button,
 * into one BackAction(). That picks the tweens to raise from Menus::currentMenu and, in some
 * cases, previousMenu, both shared with the other menu screens. Leaving an area, the controller
 * menu or the level menu also rewrites that state, so the next back goes on from there; the
 * remaining cases leave it as it is.
 */
#include "menus/menu_back_button.h"

#include "engine/core/log.h"
#include "framework/back_key.h"
#include "framework/menus.h"
#include "framework/oru_events.h"

namespace game {

namespace {

void raise(const char* menuName) {
    OruEvents::PlayMenuTween.Raise(menuName);
}

// Back from an area menu to the level menu.
void backFromArea(const char* areaMenu) {
    // The tweens are raised only if the area was opened from the level menu, but the state below
    // moves on either way. previousMenu has to be tested before it is overwritten.
    if (Menus::previousMenu == MenuStates::LevelSelection) {
        raise(areaMenu);
        raise("LevelSelection");
    }
    Menus::currentMenu = MenuStates::LevelSelection;
    // PlaySelections here lets the next back pass the test in the LevelSelection case. From
    // Airport, opened from the level menu, the first back raises AirportMenu and LevelSelection,
    // the second TotalCurrency, PlayerSelection and LevelSelection, and the third, now at
    // PlaySelections, MainMenu and PlayerSelection.
    Menus::previousMenu = MenuStates::PlaySelections;
}

}  // namespace

TB_REGISTER(MenuBackButton)

void MenuBackButton::reflect(eng::Reflector<MenuBackButton>& r) {
    r.op("BackAction", &MenuBackButton::BackAction);
}

// Compares whole names, case included, so a new back button works only once its exact name is in
// this list.
bool MenuBackButton::IsBackButtonName(const std::string& name) {
    for (const char* back :
         {"PlayerSelectionBack", "CreditsBack", "StoreBack", "LevelSelectionBack",
          "ControlSelectionBack", "NoAvailable", "WatchVideoBack", "PortBack", "ForestBack",
          "WaterBack", "SkyLevelBack"})
        if (name == back) return true;
    return false;
}

void MenuBackButton::onEnable() {
    Oru::onEnable();
    // Paired with the Unsubscribe in onDisable(), so that a disabled component is not called
    // through this event.
    OruEvents::OnBackButtonPress.Subscribe(this, &MenuBackButton::OnBackButtonPress);
}

void MenuBackButton::onDisable() {
    Oru::onDisable();
    OruEvents::OnBackButtonPress.Unsubscribe(this, &MenuBackButton::OnBackButtonPress);
}

void MenuBackButton::update() {
    if (BackKeyUp()) BackAction();
}

void MenuBackButton::OnBackButtonPress(const Sender&, const EventArgs&) {
    BackAction();
}

void MenuBackButton::OnButtonClick(const Sender& sender, const EventArgs&) {
    const std::string name = sender.ToString();
    eng::Log::info(name);
    if (IsBackButtonName(name)) BackAction();
}

void MenuBackButton::BackAction() {
    const MenuStates previous = Menus::previousMenu;
    switch (Menus::currentMenu) {
        case MenuStates::mainMenu:
            raise("MainMenu");
            break;
        case MenuStates::PlaySelections:
            raise("MainMenu");
            raise("PlayerSelection");
            break;
        // Back is ignored while loading.
        case MenuStates::loading:
            break;
        case MenuStates::Exit:
            raise("MainMenu");
            raise("ExitMenu");
            break;
        case MenuStates::LevelSelection:
            raise("TotalCurrency");
            if (previous == MenuStates::PlaySelections) {
                raise("PlayerSelection");
                raise("LevelSelection");
            }
            Menus::currentMenu = MenuStates::PlaySelections;
            break;
        case MenuStates::ControllerSelection:
            raise("ControllerSelection");
            raise("LevelSelection");
            Menus::currentMenu = MenuStates::LevelSelection;
            break;
        case MenuStates::StoreSelection:
            raise("MainMenu");
            raise("Store");
            break;
        case MenuStates::CreditMenu:
            raise("MainMenu");
            raise("CreditMenu");
            break;
        case MenuStates::FreeCoinsScene:
            if (previous == MenuStates::PlaySelections) {
                raise("PlayerSelection");
                raise("FreeCurrency");
            } else if (previous == MenuStates::mainMenu) {
                raise("MainMenu");
                raise("FreeCurrency");
            }
            break;
        case MenuStates::Airport:
            backFromArea("AirportMenu");
            break;
        case MenuStates::Jungle:
            backFromArea("JungleMenu");
            break;
        case MenuStates::Water:
            backFromArea("WaterLevelMenu");
            break;
        case MenuStates::Sky:
            backFromArea("SkyLevelMenu");
            break;
    }
}

}  // namespace game
