/*
 * Calls staticType() on each menu component class, so that one call to this function covers them
 * all. The results are dropped: the calls matter for what staticType() does when it runs and for
 * the reference they make to each class from here.
 */
#include "menus/component_types.h"

#include "menus/all_levels_unlock.h"
#include "menus/bike_selection.h"
#include "menus/controller_selection.h"
#include "menus/credit_scene.h"
#include "menus/exit_script.h"
#include "menus/level_button_creator.h"
#include "menus/level_select_script.h"
#include "menus/level_selection.h"
#include "menus/level_un_locker.h"
#include "menus/locked_level_tap.h"
#include "menus/main_level_select.h"
#include "menus/main_menu.h"
#include "menus/main_menu_ui.h"
#include "menus/menu_back_button.h"
#include "menus/panel_toggle.h"
#include "menus/particle_burst.h"
#include "menus/player_selection_menu.h"
#include "menus/showcase_camera.h"
#include "menus/store_menu_script.h"
#include "menus/store_upgrade_handler.h"
#include "menus/unlock_level.h"
#include "menus/video_unlock_level.h"

namespace game {

void registerMenusComponentTypes() {
    // A new menu component needs its header included above and a line here. The calls take no
    // arguments and pass nothing to one another. The last class is spelt videoUnlockLevel, with a
    // small v, unlike its header's name.
    AllLevelsUnlock::staticType();
    BikeSelection::staticType();
    ControllerSelection::staticType();
    CreditScene::staticType();
    ExitScript::staticType();
    LevelButtonCreator::staticType();
    LevelSelection::staticType();
    LevelSelectScript::staticType();
    LevelUnLocker::staticType();
    LockedLevelTap::staticType();
    MainLevelSelect::staticType();
    MainMenu::staticType();
    MainMenuUI::staticType();
    MenuBackButton::staticType();
    PanelToggle::staticType();
    ParticleBurst::staticType();
    PlayerSelectionMenu::staticType();
    ShowcaseCamera::staticType();
    StoreMenuScript::staticType();
    StoreUpgradeHandler::staticType();
    UnlockLevel::staticType();
    videoUnlockLevel::staticType();
}

}  // namespace game
