#pragma once
// The briefing of the current bike-game level, shown when the level starts.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"

namespace eng {
class Object;
class Text;
}  // namespace eng

namespace game {

class MissionUI : public eng::Behaviour {
    TB_COMPONENT(MissionUI, eng::Behaviour)

  public:
    eng::Ref<eng::Text> txtMission;
    eng::Ref<eng::Object> panelMission;
    // Entry n - 1 is the briefing of level n.
    std::vector<std::string> missions;

    void btnOpenBriefing();
    void btnCloseBriefing();

    static void reflect(eng::Reflector<MissionUI>& r);

  protected:
    void start() override;
};

}  // namespace game
