#pragma once
// A place-holder for an advertising set-up in scenes; adverts are shown through the bus and
// the advertising package, so it does nothing itself.
#include "engine/core/behaviour.h"
#include "engine/scene/registry.h"

namespace game {

class AdManager : public eng::Behaviour {
    TB_COMPONENT(AdManager, eng::Behaviour)
};

}  // namespace game
