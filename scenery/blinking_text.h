#pragma once
// Blinks texts: they show while sin of a running counter is positive. The counter starts at a
// random phase per behaviour, so texts on one object blink together and separate ones do not.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"

namespace game {

class blinkingText : public eng::Behaviour {
    TB_COMPONENT(blinkingText, eng::Behaviour)
  public:
    std::vector<eng::Ref<eng::Text>> targettext;
    float modulationMul = 3;
    float timeCounter = 0;  // run-time

    static void reflect(eng::Reflector<blinkingText>& r);

  protected:
    void start() override;
    void update() override;
};

}  // namespace game
