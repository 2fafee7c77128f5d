#pragma once
// Sits on a locked level button of the level selection. The button itself ignores the pointer
// while its level is locked; a tap on it reaches this handler instead, which has the level
// selection say which level opens it.
#include "engine/core/behaviour.h"
#include "engine/input/pointer_handler.h"
#include "engine/scene/registry.h"

namespace game {

class LockedLevelTap : public eng::Behaviour, public eng::PointerHandler {
    TB_COMPONENT(LockedLevelTap, eng::Behaviour)

  public:
    int level = 0;  // the locked level's number

    void onPointerClick(const eng::PointerEventData& e) override;
    void onSubmit() override;

    static void reflect(eng::Reflector<LockedLevelTap>& r);
};

}  // namespace game
