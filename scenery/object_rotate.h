#pragma once
// Turns its object steadily: speedVector degrees a second about each axis, in `space`.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/scene/registry.h"
#include "scenery/space.h"

namespace game {

class ObjectRotate : public eng::Behaviour {
    TB_COMPONENT(ObjectRotate, eng::Behaviour)
  public:
    eng::Vec3 speedVector;
    Space space = Space::Self;

    static void reflect(eng::Reflector<ObjectRotate>& r);

  protected:
    void update() override;
};

}  // namespace game
