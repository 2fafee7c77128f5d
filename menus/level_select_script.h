#pragma once
// Starts a challenge level from its button: a release whose name holds "AirportLevel",
// "ForestLevel" or "WaterLevel" stores that name under "LevelName" (the scene the loading
// screen loads), slides the area menus away and switches the loading screen on. The back key
// does nothing from then on (the menus are in the loading state). Sky's buttons start nothing.
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "framework/oru.h"

namespace game {

class LevelSelectScript : public Oru {
    TB_COMPONENT(LevelSelectScript, Oru)

  public:
    eng::Ref<eng::Object> LoadingScene;

    void OnButtonClick(const Sender& sender, const EventArgs& e) override;
    // Whether a button name starts a level.
    static bool IsLevelButton(const std::string& name);

    static void reflect(eng::Reflector<LevelSelectScript>& r);
};

}  // namespace game
