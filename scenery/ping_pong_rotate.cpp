/*
 * Each frame adds an eased speed to a z angle and applies it, while a repeating timer flips the
 * speed aimed at.
 */
#include "scenery/ping_pong_rotate.h"

#include "engine/core/time.h"

namespace game {

TB_REGISTER(pingPongRotate)

void pingPongRotate::reflect(eng::Reflector<pingPongRotate>& r) {
    r.field("InvokeTime", &pingPongRotate::InvokeTime)
        .field("rotateSpeed", &pingPongRotate::rotateSpeed)
        .field("catchUpSpeed", &pingPongRotate::catchUpSpeed);
    r.op("InverseSpeed", &pingPongRotate::InverseSpeed);
}

void pingPongRotate::start() {
    invokeRepeating("InverseSpeed", InvokeTime.x, InvokeTime.y);
}

void pingPongRotate::InverseSpeed() {
    rotateSpeed = -rotateSpeed;
    // catchUp keeps its value, so after a flip the object first slows down through 0 before it
    // swings back.
    rotar = {};
}

void pingPongRotate::update() {
    float dt = eng::Time::deltaTime();
    catchUp = eng::mathf::lerp(catchUp, rotateSpeed, dt * catchUpSpeed);
    rotar.z += catchUp * dt;
    transform().setLocalEulerAngles(rotar);
}

}  // namespace game
