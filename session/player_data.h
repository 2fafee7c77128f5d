#pragma once
// Movement values of a template player, kept as data for scene authors; nothing reads them yet.
#include "engine/core/behaviour.h"
#include "engine/scene/registry.h"

namespace game {

class PlayerData : public eng::Behaviour {
    TB_COMPONENT(PlayerData, eng::Behaviour)

  public:
    float ForwardMoveSpeed = 0;
    float SideMoveSpeed = 0;
    float MeshRotationSpeed = 100;
    float MoveBendVal = 32;
    float meshRotationInterpol = 32;
    float TouchMoveSpeed = 20;
    float DeadSpinRotation = 1000;
    bool ignoreDeath = false;

    static void reflect(eng::Reflector<PlayerData>& r);
};

}  // namespace game
