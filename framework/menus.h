#pragma once
// The template menus' screens, and the current and previous one. Menus itself has no code: the
// two class-wide values are written by the menu behaviours and read by the back button. They
// are not stored and last for the whole run, across scene loads.
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/scene/enum_names.h"
#include "engine/scene/registry.h"

namespace game {

enum class MenuStates : int32_t {
    mainMenu = 0,
    PlaySelections = 1,
    loading = 2,
    Exit = 3,
    LevelSelection = 4,
    ControllerSelection = 5,
    StoreSelection = 6,
    CreditMenu = 7,
    FreeCoinsScene = 9,
    Airport = 10,
    Jungle = 11,
    Water = 12,
    Sky = 13,
};
TB_ENUM_NAMES(MenuStates, {0, "mainMenu"}, {1, "PlaySelections"}, {2, "loading"}, {3, "Exit"},
              {4, "LevelSelection"}, {5, "ControllerSelection"}, {6, "StoreSelection"},
              {7, "CreditMenu"}, {9, "FreeCoinsScene"}, {10, "Airport"}, {11, "Jungle"},
              {12, "Water"}, {13, "Sky"})

class Menus : public eng::Behaviour {
    TB_COMPONENT(Menus, eng::Behaviour)
  public:
    static inline MenuStates currentMenu = MenuStates::mainMenu;
    static inline MenuStates previousMenu = MenuStates::mainMenu;
};

}  // namespace game
