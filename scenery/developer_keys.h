#pragma once
// Developer keys that work in every build: F3 shows or hides the frame-rate counter (even in
// builds where it hides itself), F4 opens or closes the tuning panel.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "scenery/tuning_panel.h"

namespace game {

class DeveloperKeys : public eng::Behaviour {
    TB_COMPONENT(DeveloperKeys, eng::Behaviour)
  public:
    eng::Ref<eng::Object> fpsCounter;  // the object of the FPSCounter
    eng::Ref<TuningPanel> tuning;

    void ToggleFpsCounter();

    static void reflect(eng::Reflector<DeveloperKeys>& r);

  protected:
    void update() override;
};

}  // namespace game
