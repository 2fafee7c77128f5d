/*
 * Routes the four area buttons by exact name to a loader each, and all the loaders end in openArea
 * with their own area number, menu object, tween name and menu state. The result is shared through
 * the stored area and the static Menus fields, while OruEvents carries the slide requests.
 */
#include "menus/main_level_select.h"

#include "engine/store/player_prefs.h"
#include "framework/oru_events.h"
#include "persistence/store_keys.h"

namespace game {

TB_REGISTER(MainLevelSelect)

void MainLevelSelect::reflect(eng::Reflector<MainLevelSelect>& r) {
    r.field("PlayerSelection", &MainLevelSelect::PlayerSelection)
        .field("AirportMenu", &MainLevelSelect::AirportMenu)
        .field("JungleMenu", &MainLevelSelect::JungleMenu)
        .field("WaterLevels", &MainLevelSelect::WaterLevels)
        .field("SkyLevels", &MainLevelSelect::SkyLevels)
        .op("LoadAirportLevels", &MainLevelSelect::LoadAirportLevels)
        .op("LoadJungleLevels", &MainLevelSelect::LoadJungleLevels)
        .op("LoadWaterLevels", &MainLevelSelect::LoadWaterLevels)
        .op("LoadSkyLevels", &MainLevelSelect::LoadSkyLevels);
}

// Other button names fall through without effect, so this handler can receive clicks meant for
// other menus.
void MainLevelSelect::OnButtonClick(const Sender& sender, const EventArgs&) {
    const std::string name = sender.ToString();
    if (name == "Airport")
        LoadAirportLevels();
    else if (name == "Jungle")
        LoadJungleLevels();
    else if (name == "Water")
        LoadWaterLevels();
    else if (name == "Sky")
        LoadSkyLevels();
}

void MainLevelSelect::LoadAirportLevels() {
    openArea(0, AirportMenu.get(), "AirportMenu", MenuStates::Airport);
}

void MainLevelSelect::LoadJungleLevels() {
    openArea(1, JungleMenu.get(), "JungleMenu", MenuStates::Jungle);
}

void MainLevelSelect::LoadWaterLevels() {
    openArea(2, WaterLevels.get(), "WaterLevelMenu", MenuStates::Water);
}

void MainLevelSelect::LoadSkyLevels() {
    openArea(3, SkyLevels.get(), "SkyLevelMenu", MenuStates::Sky);
}

// The menu object and menuName must belong together: the object is activated the first time, but
// later slides are requested by the name alone.
void MainLevelSelect::openArea(int area, eng::Object* menu, const char* menuName,
                               MenuStates state) {
    eng::PlayerPrefs::SetInt(keys::kArea, area);
    OruEvents::PlayMenuTween.Raise("LevelSelection");
    // Without a menu object only this step is skipped; the area is still stored and the menu state
    // still moves on.
    if (menu) {
        if (menu->activeSelf())
            OruEvents::PlayMenuTween.Raise(menuName);
        else
            menu->setActive(true);
    }
    Menus::currentMenu = state;
    Menus::previousMenu = MenuStates::LevelSelection;
}

}  // namespace game
