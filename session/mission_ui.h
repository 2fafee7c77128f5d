#pragma once
// The briefing of the current bike-game level, shown when the level starts. The briefing shown
// at the start fades out by itself after a few seconds of riding (game time after the
// count-down, so a pause or an advert holds it); one the player opens again stays until closed.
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
    // Seconds of riding before the start briefing fades, and how long the fade takes.
    float fadeAfter = 4.f;
    float fadeDuration = 0.5f;

    void btnOpenBriefing();
    void btnCloseBriefing();

    static void reflect(eng::Reflector<MissionUI>& r);

  protected:
    void start() override;
    void update() override;

  private:
    void hide();
    bool autoFade_ = false;  // the start briefing is up and will fade
    float ridden_ = 0.f;     // seconds of riding while it was up
};

}  // namespace game
