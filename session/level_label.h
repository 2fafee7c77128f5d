#pragma once
// Shows the number of the level to play on a text, after a prefix ("LEVEL 7").
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"

namespace eng {
class Text;
}

namespace game {

class LevelLabel : public eng::Behaviour {
    TB_COMPONENT(LevelLabel, eng::Behaviour)

  public:
    // None: the text on the own object.
    eng::Ref<eng::Text> label;
    std::string prefix = "LEVEL ";

    static void reflect(eng::Reflector<LevelLabel>& r);

  protected:
    void start() override;
};

// Fills an image from 0 to 1 over a fixed time from its first frame (the loading bar of a
// scene that waits a known time).
class TimedFill : public eng::Behaviour {
    TB_COMPONENT(TimedFill, eng::Behaviour)

  public:
    float duration = 2.f;

    static void reflect(eng::Reflector<TimedFill>& r);

  protected:
    void start() override;
};

}  // namespace game
