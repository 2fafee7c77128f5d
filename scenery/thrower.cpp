/*
 * Pushes the referenced body once for each entering collider whose tag contains "Player", so
 * "PlayerHead" counts too; with no body set, nothing happens.
 */
#include "scenery/thrower.h"

#include "engine/physics/collider.h"

namespace game {

TB_REGISTER(Thrower)

void Thrower::reflect(eng::Reflector<Thrower>& r) {
    r.field("BallRigidBody", &Thrower::BallRigidBody);
}

void Thrower::onTriggerEnter(eng::Collider& other) {
    if (other.tag().find("Player") == std::string::npos) return;
    if (eng::Rigidbody* b = BallRigidBody.get())
        b->AddForce(eng::Vec3::forward() * -kImpulse, eng::ForceMode::Impulse);
}

}  // namespace game
