#include "menus/component_types.h"

#include "menus/bike_selection.h"
#include "menus/level_selection.h"
#include "menus/locked_level_tap.h"
#include "menus/main_menu_ui.h"
#include "menus/panel_toggle.h"
#include "menus/particle_burst.h"
#include "menus/showcase_camera.h"

namespace game {

void registerMenusComponentTypes() {
    BikeSelection::staticType();
    LevelSelection::staticType();
    LockedLevelTap::staticType();
    MainMenuUI::staticType();
    PanelToggle::staticType();
    ParticleBurst::staticType();
    ShowcaseCamera::staticType();
}

}  // namespace game
