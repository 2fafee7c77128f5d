#pragma once
// Holds a ball still until the T key: then the ball is let go with a push against this
// object's forward direction, and this object is removed 5 s later.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/registry.h"

namespace game {

class ThrowBall : public eng::Behaviour {
    TB_COMPONENT(ThrowBall, eng::Behaviour)
  public:
    eng::Ref<eng::Rigidbody> Ball;
    int Force = 90000;

    static void reflect(eng::Reflector<ThrowBall>& r);

  protected:
    void start() override;
    void update() override;
};

}  // namespace game
