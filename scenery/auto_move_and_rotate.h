#pragma once
// Moves and turns its object at a steady rate. With ignoreTimescale it runs on real time, so
// it keeps going while the game is paused.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/scene/registry.h"
#include "scenery/space.h"

namespace game {

// A rate with the frame it is measured in.
struct Vector3andSpace {
    eng::Vec3 value;
    Space space = Space::Self;

    static void reflect(eng::RecordReflector<Vector3andSpace>& r) {
        r.field("value", &Vector3andSpace::value).field("space", &Vector3andSpace::space);
    }
};

class AutoMoveAndRotate : public eng::Behaviour {
    TB_COMPONENT(AutoMoveAndRotate, eng::Behaviour)
  public:
    Vector3andSpace moveUnitsPerSecond;
    Vector3andSpace rotateDegreesPerSecond;
    bool ignoreTimescale = false;
    float m_LastRealTime = 0;  // run-time

    static void reflect(eng::Reflector<AutoMoveAndRotate>& r);

  protected:
    void start() override;
    void update() override;
};

}  // namespace game
