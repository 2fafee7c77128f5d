#pragma once
// An on-screen control that is held rather than clicked (the riding controls): the first
// pointer that goes down on it calls onPress, and onRelease runs when the last pointer holding
// it comes up, wherever that is. Each pointer is tracked on its own, so one thumb can hold the
// throttle while the other leans. A control that is switched off while held lets go, so a panel
// hidden under the thumb never leaves the throttle stuck open.
#include <set>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/input/pointer_handler.h"
#include "engine/scene/callback_list.h"
#include "engine/scene/registry.h"

namespace eng {
class Graphic;
}

namespace game {

class HoldButton : public eng::Behaviour, public eng::PointerHandler {
    TB_COMPONENT(HoldButton, eng::Behaviour)

  public:
    eng::CallbackList onPress;
    eng::CallbackList onRelease;
    // Tinted while held; none: the graphic on the own object.
    eng::Ref<eng::Graphic> targetGraphic;
    eng::Color pressedColor{0.75f, 0.75f, 0.75f, 1};
    // The own scale while held, for a visible push.
    float pressedScale = 0.92f;

    bool isHeld() const { return !pointers_.empty(); }

    void onPointerDown(const eng::PointerEventData& e) override;
    void onPointerUp(const eng::PointerEventData& e) override;

    static void reflect(eng::Reflector<HoldButton>& r);

  protected:
    void awake() override;
    void onDisable() override;

  private:
    void letGo();
    void showHeld(bool held);

    std::set<int> pointers_;
    eng::Vec3 restScale_{1, 1, 1};
};

}  // namespace game
