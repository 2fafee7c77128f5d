#pragma once
// Caps the frame rate when enabled and, at the first frame of the first manager of the run,
// picks the screen resolution, the effects switch and the quality level from the screen size,
// its orientation and the device memory. Later managers (after scene loads) do nothing.
#include "engine/core/behaviour.h"
#include "engine/platform/screen.h"
#include "engine/scene/registry.h"

namespace game {

class OruResolutionManager : public eng::Behaviour {
    TB_COMPONENT(OruResolutionManager, eng::Behaviour)
  public:
    // The decision has been made in this run.
    static inline bool OnlyOnce = false;

    struct Decision {
        int width = 0;
        int height = 0;
        bool fullscreen = true;
        bool effects = false;
        int qualityLevel = 0;
    };
    // The rule on its own: tall portrait screens get 720 x 1280, wide landscape ones
    // 1280 x 720, both with effects; anything else its own size divided by 1.25 without
    // effects; under 2048 MB of memory never effects. Quality 1 with effects, else 0.
    static Decision Decide(int screenWidth, int screenHeight, eng::ScreenOrientation orientation,
                           int systemMemoryMb);

  protected:
    void onEnable() override;
    void start() override;
};

}  // namespace game
