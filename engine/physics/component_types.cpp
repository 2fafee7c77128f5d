/*
 * Calls staticType() on the collider, joint, rigid body and wheel component classes in one place,
 * with Collider ahead of the classes derived from it; any returned value is discarded.
 */
#include "engine/physics/component_types.h"

#include "engine/physics/collider.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace eng {

void registerPhysicsComponentTypes() {
    Collider::staticType();
    BoxCollider::staticType();
    SphereCollider::staticType();
    CapsuleCollider::staticType();
    MeshCollider::staticType();
    TerrainCollider::staticType();
    Joint::staticType();
    CharacterJoint::staticType();
    HingeJoint::staticType();
    FixedJoint::staticType();
    Rigidbody::staticType();
    WheelCollider::staticType();
}

}  // namespace eng
