#pragma once
// A marker for interface elements whose place a developer wants to see; it does nothing itself.
#include "engine/core/behaviour.h"
#include "engine/scene/registry.h"

namespace game {

class showRectPosition : public eng::Behaviour {
    TB_COMPONENT(showRectPosition, eng::Behaviour)
};

}  // namespace game
