#pragma once
// Swings its object about z: it turns at rotateSpeed (eased in by catchUpSpeed), and on a
// repeating timer the speed reverses and the angle snaps back to rest.
#include "engine/core/math.h"
#include "engine/scene/registry.h"
#include "framework/oru.h"

namespace game {

class pingPongRotate : public Oru {
    TB_COMPONENT(pingPongRotate, Oru)
  public:
    eng::Vec2 InvokeTime;  // first reversal after x seconds, then every y seconds
    float rotateSpeed = 10;
    float catchUpSpeed = 1;
    float catchUp = 0;  // run-time: the eased speed
    eng::Vec3 rotar;    // run-time: the Euler angles applied

    void InverseSpeed();

    static void reflect(eng::Reflector<pingPongRotate>& r);

  protected:
    void start() override;
    void update() override;
};

}  // namespace game
