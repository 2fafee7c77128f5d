#pragma once
// A sample behaviour to try the tuning sliders on: a few numbers and a switch.
#include "engine/core/behaviour.h"
#include "engine/scene/registry.h"

namespace game {

class ReflectionTargetToParse : public eng::Behaviour {
    TB_COMPONENT(ReflectionTargetToParse, eng::Behaviour)
  public:
    int integer = 3;
    int integer2 = 4;
    int integer3 = 6;
    float float1 = 0.2f;
    float float2 = 0.5f;
    float float3 = 0.7f;
    bool boolVal = false;

    static void reflect(eng::Reflector<ReflectionTargetToParse>& r);
};

}  // namespace game
