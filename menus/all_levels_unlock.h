#pragma once
// Opens every challenge level in a special build: when enabled in an application whose product
// name contains "allLevels", it stores 3 stars under "Level_" + n for n from 0 to 79.
#include "engine/scene/registry.h"

namespace game {

class AllLevelsUnlock : public eng::Behaviour {
    TB_COMPONENT(AllLevelsUnlock, eng::Behaviour)

  public:
    static constexpr int kKeys = 80;

    static void reflect(eng::Reflector<AllLevelsUnlock>&) {}

  protected:
    void onEnable() override;
};

}  // namespace game
