#pragma once
// Shows the frame rate twice a second in the text on its object, with the accelerometer and
// the screen resolution. Only in small builds (fewer than 9 scenes); it hides itself otherwise.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"

namespace game {

class FPSCounter : public eng::Behaviour {
    TB_COMPONENT(FPSCounter, eng::Behaviour)
  public:
    static constexpr float fpsMeasurePeriod = 0.5f;
    static constexpr const char* display = "{0} FPS";
    static constexpr int kLargestBuildShown = 8;
    // Set while a developer key has the counter shown: it then stays in any build.
    static inline bool shownByKey = false;

    int m_FpsAccumulator = 0;
    float m_FpsNextPeriod = 0;  // real time, seconds
    int m_CurrentFps = 0;
    eng::Ref<eng::Text> m_Text;

    static void reflect(eng::Reflector<FPSCounter>& r) {}

  protected:
    void onEnable() override;
    void start() override;
    void update() override;
};

}  // namespace game
