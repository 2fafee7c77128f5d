/*
 * Holds the ball still until T is pressed, then pushes it, against this object's forward axis when
 * Force is positive.
 */
#include "scenery/throw_ball.h"

#include "engine/core/object.h"
#include "engine/input/input.h"

namespace game {

TB_REGISTER(ThrowBall)

void ThrowBall::reflect(eng::Reflector<ThrowBall>& r) {
    r.field("Ball", &ThrowBall::Ball).field("Force", &ThrowBall::Force);
}

void ThrowBall::start() {
    if (eng::Rigidbody* b = Ball.get()) b->isKinematic(true);
}

void ThrowBall::update() {
    if (!eng::Input::getKeyDown("T")) return;
    if (eng::Rigidbody* b = Ball.get()) {
        // Physics ignores forces on a kinematic body, so this comes before the push.
        b->isKinematic(false);
        b->AddForce(transform().forward() * -float(Force), eng::ForceMode::Force);
    }
    // Runs even without a ball.
    eng::Object::destroy(&gameObject(), 5.f);
}

}  // namespace game
