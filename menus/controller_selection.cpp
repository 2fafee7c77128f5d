/*
 * Stores the control choice, then either brings in the loading screen or returns to the level
 * menu, depending on whether the stored level name passes LevelSelectScript::IsLevelButton.
 * PlayMenuTween is raised with a menu's name both to slide it in and to slide it away. Each move
 * also sets Menus::currentMenu and Menus::previousMenu, which must agree with the menu on show.
 */
#include "menus/controller_selection.h"

#include "engine/core/log.h"
#include "engine/store/player_prefs.h"
#include "framework/menus.h"
#include "framework/oru_events.h"
#include "menus/level_select_script.h"
#include "persistence/store_keys.h"

namespace game {

TB_REGISTER(ControllerSelection)

void ControllerSelection::reflect(eng::Reflector<ControllerSelection>& r) {
    r.field("LevelSelection", &ControllerSelection::LevelSelection)
        .field("LoadingScreen", &ControllerSelection::LoadingScreen)
        .op("Open", &ControllerSelection::Open);
}

void ControllerSelection::Open() {
    OruEvents::PlayMenuTween.Raise("LevelSelection");
    // The tween is raised only for a menu that is already active; an inactive one is activated
    // instead.
    if (gameObject().activeSelf())
        OruEvents::PlayMenuTween.Raise("ControllerSelection");
    else
        gameObject().setActive(true);
    Menus::currentMenu = MenuStates::ControllerSelection;
    Menus::previousMenu = MenuStates::LevelSelection;
}

void ControllerSelection::OnButtonClick(const Sender& sender, const EventArgs&) {
    const std::string name = sender.ToString();
    // Any other name leaves the stored choice alone and loads nothing.
    if (name == "TiltMode")
        eng::PlayerPrefs::SetInt(keys::kController, 0);
    else if (name == "TouchMode")
        eng::PlayerPrefs::SetInt(keys::kController, 1);
    else
        return;
    LoadingScene();
}

void ControllerSelection::LoadingScene() {
    const std::string level = eng::PlayerPrefs::GetString(keys::kLevelName, "");
    if (!LevelSelectScript::IsLevelButton(level)) {
        eng::Log::info("ControllerSelection: no level chosen yet; back to the level menu");
        OruEvents::PlayMenuTween.Raise("ControllerSelection");
        OruEvents::PlayMenuTween.Raise("LevelSelection");
        Menus::currentMenu = MenuStates::LevelSelection;
        // Replaces the pair that Open set, in which the level menu was the previous one.
        Menus::previousMenu = MenuStates::PlaySelections;
        return;
    }
    if (eng::Object* loading = LoadingScreen.get()) {
        if (loading->activeSelf())
            OruEvents::PlayMenuTween.Raise("Loading");
        else
            loading->setActive(true);
    }
    OruEvents::PlayMenuTween.Raise("ControllerSelection");
    Menus::currentMenu = MenuStates::loading;
    Menus::previousMenu = MenuStates::LevelSelection;
}

}  // namespace game
