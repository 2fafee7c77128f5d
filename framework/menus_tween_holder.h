#pragma once
// Moves the template menus by name: placed once in the menu scene, it hears PlayMenuTween and
// plays every menu whose MenuName contains the raised text (case-sensitive; every match plays,
// in list order). Each play reverses the menu's tweeners, so the same name alternately sends a
// menu out and brings it back.
//   OruEvents::PlayMenuTween.Raise("Store");
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/scene/registry.h"
#include "framework/bus_event.h"
#include "framework/menu_tween.h"

namespace game {

class MenusTweenHolder : public eng::Behaviour {
    TB_COMPONENT(MenusTweenHolder, eng::Behaviour)
  public:
    std::vector<MenuTween> MenuTweens;

    // Raises PlayMenuTween with the menu's name, for buttons and actions wired in a scene:
    //   "onClick": [{"target": "Canvas", "type": "MenusTweenHolder", "op": "RaiseMenuTween",
    //                "arg": "Store"}]
    void RaiseMenuTween(const std::string& menuName);

    static void reflect(eng::Reflector<MenusTweenHolder>& r);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    void PlayMenuTween(const Sender& obj, const EventArgs& args);
};

}  // namespace game
