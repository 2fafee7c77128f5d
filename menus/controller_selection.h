#pragma once
// The challenge mode's control choice: "TiltMode" stores 0 under "Controller" (lean by tilting
// the device), "TouchMode" 1 (the on-screen buttons); either then brings the loading screen in,
// which loads the level stored under "LevelName", and slides this menu away.
//
// Open() opens the menu from the level menu (a scene's button calls it). A choice made before
// any level was chosen ("LevelName" names no challenge level) keeps the choice and goes back to
// the level menu instead of loading nothing.
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "framework/oru.h"

namespace game {

class ControllerSelection : public Oru {
    TB_COMPONENT(ControllerSelection, Oru)

  public:
    eng::Ref<eng::Object> LevelSelection;  // not used
    eng::Ref<eng::Object> LoadingScreen;

    void OnButtonClick(const Sender& sender, const EventArgs& e) override;
    // Slides the level menu away and this menu in; back returns to the level menu.
    void Open();

    static void reflect(eng::Reflector<ControllerSelection>& r);

  private:
    void LoadingScene();
};

}  // namespace game
