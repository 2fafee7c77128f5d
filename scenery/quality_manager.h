#pragma once
// Fits the rendering to the device at the first frame: 40 frames a second, and by the effects
// flag either the image effects on with high dynamic range and a far view, or both off.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"

namespace game {

class QualityManager : public eng::Behaviour {
    TB_COMPONENT(QualityManager, eng::Behaviour)
  public:
    static constexpr int kTargetFrameRate = 40;
    static constexpr float kFarClipWithEffects = 4000.f;

    std::vector<eng::Ref<eng::Behaviour>> Effects;  // image effects to switch

    static void reflect(eng::Reflector<QualityManager>& r);

  protected:
    void start() override;
};

}  // namespace game
