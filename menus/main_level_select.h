#pragma once
// The challenge mode's level menu: the buttons "Airport", "Jungle", "Water" and "Sky" open that
// area's menu. Each stores the area under "Area", slides the level menu away, brings the area
// menu in (activating it the first time, replaying its slide after that) and records the screen
// for the back button.
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "framework/menus.h"
#include "framework/oru.h"

namespace game {

class MainLevelSelect : public Oru {
    TB_COMPONENT(MainLevelSelect, Oru)

  public:
    eng::Ref<eng::Object> PlayerSelection;  // not used
    eng::Ref<eng::Object> AirportMenu;
    eng::Ref<eng::Object> JungleMenu;
    eng::Ref<eng::Object> WaterLevels;
    eng::Ref<eng::Object> SkyLevels;

    void OnButtonClick(const Sender& sender, const EventArgs& e) override;
    void LoadAirportLevels();
    void LoadJungleLevels();
    void LoadWaterLevels();
    void LoadSkyLevels();

    static void reflect(eng::Reflector<MainLevelSelect>& r);

  private:
    void openArea(int area, eng::Object* menu, const char* menuName, MenuStates state);
};

}  // namespace game
