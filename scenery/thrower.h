#pragma once
// A trigger that throws a ball back along the world's forward axis when the player rides in.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/physics/contact_listener.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/registry.h"

namespace game {

class Thrower : public eng::Behaviour, public eng::ContactListener {
    TB_COMPONENT(Thrower, eng::Behaviour)
  public:
    static constexpr float kImpulse = 1500.f;
    eng::Ref<eng::Rigidbody> BallRigidBody;

    static void reflect(eng::Reflector<Thrower>& r);

    void onTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
