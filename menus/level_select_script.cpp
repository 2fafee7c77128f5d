/*
 * Turns a press on a level button into a stored level name and a loading screen.
 * ControllerSelection puts the stored name through the same IsLevelButton test before it loads.
 */
#include "menus/level_select_script.h"

#include "engine/store/player_prefs.h"
#include "framework/menus.h"
#include "framework/oru_events.h"
#include "menus/menu_util.h"
#include "persistence/store_keys.h"

namespace game {

TB_REGISTER(LevelSelectScript)

void LevelSelectScript::reflect(eng::Reflector<LevelSelectScript>& r) {
    r.field("LoadingScene", &LevelSelectScript::LoadingScene);
}

bool LevelSelectScript::IsLevelButton(const std::string& name) {
    // The area may stand anywhere in the name, and the number after it is not checked.
    for (const char* area : {"AirportLevel", "ForestLevel", "WaterLevel"})
        if (name.find(area) != std::string::npos) return true;
    return false;
}

void LevelSelectScript::OnButtonClick(const Sender& sender, const EventArgs&) {
    const std::string name = sender.ToString();
    if (!IsLevelButton(name)) return;
    // Stored before the loading screen is activated, since that screen loads the level named here.
    eng::PlayerPrefs::SetString(keys::kLevelName, name);
    for (const char* menu : {"AirportMenu", "JungleMenu", "WaterLevelMenu"})
        OruEvents::PlayMenuTween.Raise(menu);
    setActive(LoadingScene, true);
    Menus::currentMenu = MenuStates::loading;
}

}  // namespace game
