// The physics components in a running engine: bodies and transforms, collider ownership,
// contact and trigger callbacks, wheels, joints and queries.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_listener.h"
#include "engine/physics/joint.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel.h"
#include "engine/physics/wheel_collider.h"
#include "engine/physics/world.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_builder.h"

namespace eng {
namespace {

// Records every contact and trigger callback it receives.
class Recorder : public Behaviour, public ContactListener {
    TB_COMPONENT(Recorder, Behaviour)
  public:
    // `what` is one of "enter", "stay", "exit", "tenter" or "texit", and `other` is the name of
    // the object that owns the other side's collider. `collision` is left empty for the two
    // trigger kinds.
    struct Call {
        std::string what, other;
        Collision collision;
    };
    std::vector<Call> calls;
    // Runs inside the enter callback, after the call has been recorded, so a test can change the
    // scene while contacts are being delivered. It may stay unset.
    std::function<void(const Collision&)> onEnter;

    // Matches the whole string, so counting "enter" does not pick up "tenter".
    int count(const std::string& what) const {
        int n = 0;
        for (auto& c : calls) n += c.what == what;
        return n;
    }
    // Points into `calls`, so the result holds only until the next callback is recorded. Tests
    // read it once their frames have run. It is null when no such call came.
    const Call* first(const std::string& what) const {
        for (auto& c : calls)
            if (c.what == what) return &c;
        return nullptr;
    }
    void onCollisionEnter(const Collision& c) override {
        calls.push_back({"enter", c.collider->gameObject().name(), c});
        if (onEnter) onEnter(c);
    }
    void onCollisionStay(const Collision& c) override {
        calls.push_back({"stay", c.collider->gameObject().name(), c});
    }
    void onCollisionExit(const Collision& c) override {
        calls.push_back({"exit", c.collider->gameObject().name(), c});
    }
    // A trigger callback brings only the other collider, with no contact points or velocity, so an
    // empty Collision is stored.
    void onTriggerEnter(Collider& o) override {
        calls.push_back({"tenter", o.gameObject().name(), {}});
    }
    void onTriggerExit(Collider& o) override {
        calls.push_back({"texit", o.gameObject().name(), {}});
    }
};
TB_REGISTER(Recorder)

// Speed cap and plane lock in the physics step, the way the bike does it.
class Driver : public Behaviour {
    TB_COMPONENT(Driver, Behaviour)
  public:
    // Both entries must be set before the first physics step, because fixedUpdate uses them
    // without a null check.
    WheelCollider* wheels[2] = {};
    float torque = 0, cap = 10;
    // Passes the current torque to both wheels at every step, so a test changes the drive by
    // writing `torque` between frames. The speed cap and the plane lock go through the body, not
    // the transform.
    void fixedUpdate() override {
        auto* rb = getComponent<Rigidbody>();
        for (auto* w : wheels) w->motorTorque(torque);
        Vec3 v = rb->velocity();
        // Caps forward speed along +x only. The vertical speed is kept so that falling and
        // suspension movement go on, and sideways speed is dropped only when the cap applies.
        if (v.x > cap) rb->velocity({cap, v.y, 0});
        Vec3 p = rb->position();
        rb->position({p.x, p.y, 0});
    }
};
TB_REGISTER(Driver)

class PhysicsScene : public ::testing::Test {
  protected:
    // Declared before `physics`, so the engine is built first and destroyed last.
    Engine engine;
    PhysicsSystem physics;

    // A tick of 0.02 s makes exactly one physics step, so n is also the number of steps: 50 frames
    // are one second.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(0.02);
    }
    // `at` is a world position even with a parent, since it is set after the object has been
    // attached. A part made at y = 2 under a bike at y = 2 therefore sits at height 2, not 4.
    Object* make(const std::string& name, Vec3 at, Object* parent = nullptr) {
        Object* o = Object::create(name, parent ? &parent->transform() : nullptr);
        o->transform().setPosition(at);
        return o;
    }
    BoxCollider* box(Object* o, Vec3 size) {
        auto* b = o->addComponent<BoxCollider>();
        b->size(size);
        return b;
    }
    // The slab is 1 m thick and centred at y = -0.5, which puts its top at y = 0. It has no body,
    // so it stays put, and a unit box rests on it with its centre at 0.5.
    Object* ground() {
        Object* g = make("Ground", {0, -0.5f, 0});
        box(g, {400, 1, 20});
        return g;
    }
};

TEST_F(PhysicsScene, BodyFallsOneFixedStepPerTickAndItsTransformFollows) {
    ground();
    Object* o = make("Box", {0, 3, 0});
    o->addComponent<Rigidbody>();
    box(o, {1, 1, 1});
    frames(1);
    EXPECT_EQ(physics.steps(), 1u);
    // The step updates the velocity first and then moves by the new velocity: 9.81 x 0.02 x 0.02
    // is about 0.0039 m. Using half of g t squared would give half that, well outside the
    // tolerance.
    EXPECT_NEAR(o->transform().position().y, 3 - 9.81f * 0.02f * 0.02f, 1e-5f);
    // This makes 3 s in all. The 2.5 m drop takes about 0.7 s, and the rest is time to settle.
    frames(149);
    EXPECT_EQ(physics.steps(), 150u);
    EXPECT_NEAR(o->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsScene, CollidersBelongToTheNearestEnabledBodyAbove) {
    Object* root = make("Root", {0, 5, 0});
    auto* rootBody = root->addComponent<Rigidbody>();
    Object* part = make("Part", {1, 5, 0}, root);
    auto* partBox = box(part, {1, 1, 1});
    // The bone hangs below the part and so below the root too, but its own body is nearer and
    // takes its collider.
    Object* bone = make("Bone", {0, 6, 0}, part);
    auto* boneBody = bone->addComponent<Rigidbody>();
    auto* boneBall = bone->addComponent<SphereCollider>();
    Object* lone = make("Lone", {9, 0, 0});
    auto* loneBox = box(lone, {1, 1, 1});

    EXPECT_EQ(partBox->attachedRigidbody(), rootBody);
    EXPECT_EQ(partBox->shape()->body(), rootBody->body());
    // The shape's pose is relative to its body, so the part's 1 m sideways offset from the root
    // shows up as x = 1.
    EXPECT_NEAR(partBox->shape()->pose().position.x, 1, 1e-6f);
    EXPECT_EQ(boneBall->attachedRigidbody(), boneBody);
    EXPECT_EQ(loneBox->attachedRigidbody(), nullptr);
    EXPECT_EQ(loneBox->shape()->body(), nullptr);
    // The root's centre of mass comes from its only collider, 1 m to the side.
    EXPECT_NEAR(rootBody->centerOfMass().x, 1, 1e-5f);

    // Disabling a body hands its colliders to the next enabled body above at once: the check below
    // runs without a tick in between.
    boneBody->setEnabled(false);
    EXPECT_EQ(boneBall->attachedRigidbody(), rootBody);
    Object::destroy(rootBody);
    frames(1);  // destruction at the end of the frame, owners looked up again at the next step
    frames(1);
    EXPECT_EQ(partBox->attachedRigidbody(), nullptr);
    EXPECT_EQ(partBox->shape()->body(), nullptr);
    // The bone's own body is still disabled and the root's is gone, so no owner is left for the
    // ball.
    EXPECT_EQ(boneBall->attachedRigidbody(), nullptr);
}

TEST_F(PhysicsScene, ContactCallbacksReachBothSidesWithTheOtherSide) {
    Object* g = ground();
    auto* groundRec = g->addComponent<Recorder>();
    // The chassis box starts with its underside at y = 1. It lands after about 0.45 s, or 23
    // steps, at roughly 4.4 m/s, which leaves some 37 of the 60 steps for stay calls.
    Object* bike = make("Bike", {0, 1.5f, 0});
    auto* body = bike->addComponent<Rigidbody>();
    auto* bikeRec = bike->addComponent<Recorder>();
    Object* chassis = make("Chassis", {0, 1.5f, 0}, bike);
    box(chassis, {1, 1, 1});
    frames(60);

    ASSERT_EQ(bikeRec->count("enter"), 1);
    const Collision& mine = bikeRec->first("enter")->collision;
    EXPECT_EQ(bikeRec->first("enter")->other, "Ground");
    // The ground has no body, so `rigidbody` is null and `transform` falls back to the collider's
    // own object.
    EXPECT_EQ(mine.rigidbody, nullptr);
    EXPECT_EQ(mine.gameObject, g);
    EXPECT_EQ(mine.transform, &g->transform());
    ASSERT_GT(mine.contactCount(), 0);
    EXPECT_NEAR(mine.GetContact(0).normal.y, 1, 1e-3f);  // from the ground towards the bike
    EXPECT_EQ(mine.GetContact(0).otherCollider, g->getComponent<Collider>());
    EXPECT_GT(mine.relativeVelocity.y, 3.f);  // the ground comes up at the falling bike
    EXPECT_GT(bikeRec->count("stay"), 30);

    ASSERT_EQ(groundRec->count("enter"), 1);
    const Collision& theirs = groundRec->first("enter")->collision;
    EXPECT_EQ(groundRec->first("enter")->other, "Chassis");
    EXPECT_EQ(theirs.rigidbody, body);
    // `gameObject` is the object that carries the collider, while `transform` is that of the body
    // owning it. The two differ here because the box sits on a child of the bike.
    EXPECT_EQ(theirs.gameObject, chassis);
    EXPECT_EQ(theirs.transform, &bike->transform());
    // It is the same contact seen from the ground, so the normal and the relative velocity change
    // sign.
    EXPECT_NEAR(theirs.GetContact(0).normal.y, -1, 1e-3f);
    EXPECT_LT(theirs.relativeVelocity.y, -3.f);
    // The chassis has no behaviour and no body of its own: nothing else was called.
}

TEST_F(PhysicsScene, DisablingTheOtherColliderInTheEnterCallbackEndsTheContactNextStep) {
    Object* g = ground();
    g->setTag("Obstacle");
    Object* bike = make("Bike", {0, 1, 0});
    bike->addComponent<Rigidbody>();
    auto* rec = bike->addComponent<Recorder>();
    box(bike, {1, 1, 1});
    rec->onEnter = [](const Collision& c) {
        // `c.collider` is the other side's collider, here the ground's box. It is switched off
        // while the contact is still being delivered.
        if (c.gameObject->tag() == "Obstacle") c.collider->setEnabled(false);
    };
    frames(60);
    EXPECT_EQ(rec->count("enter"), 1);
    EXPECT_EQ(rec->count("exit"), 1);
    // The pair is already gone at the next step, so the exit follows the enter directly with no
    // stay between them.
    EXPECT_EQ(rec->count("stay"), 0);
    EXPECT_LT(bike->transform().position().y, -1.f);  // fell through
}

TEST_F(PhysicsScene, TriggerCallbacksFireOnceEachWayOnBothSides) {
    Object* cp = make("CheckPoint1", {5, 0, 0});
    // Covers x from 4.5 to 5.5. The 0.25 m ball moving at 5 m/s touches it at x = 4.25 after 0.85
    // s and leaves it at x = 5.75 after 1.15 s, well within the 100 frames.
    auto* trigger = box(cp, {1, 4, 4});
    trigger->isTrigger(true);
    auto* cpRec = cp->addComponent<Recorder>();
    Object* bike = make("Bike", {0, 0, 0});
    auto* body = bike->addComponent<Rigidbody>();
    // Without gravity the ball keeps to y = 0 and passes straight through the zone.
    body->useGravity(false);
    auto* bikeRec = bike->addComponent<Recorder>();
    Object* part = make("Part", {0, 0, 0}, bike);
    part->addComponent<SphereCollider>()->radius(0.25f);
    auto* partRec = part->addComponent<Recorder>();
    body->velocity({5, 0, 0});
    frames(100);
    EXPECT_EQ(bikeRec->count("tenter"), 1);
    EXPECT_EQ(bikeRec->count("texit"), 1);
    // The bike has no collider of its own. It hears the trigger because it holds the body that
    // owns the ball.
    EXPECT_EQ(bikeRec->first("tenter")->other, "CheckPoint1");
    EXPECT_EQ(partRec->count("tenter"), 1);  // the collider's own object hears it too
    EXPECT_EQ(cpRec->count("tenter"), 1);
    // The trigger is told of the object holding the ball, not of the bike that holds the body.
    EXPECT_EQ(cpRec->first("tenter")->other, "Part");
    EXPECT_EQ(cpRec->count("texit"), 1);
    EXPECT_EQ(cpRec->count("enter") + bikeRec->count("enter"), 0);  // triggers are not contacts
}

TEST_F(PhysicsScene, DeactivatingAnObjectInsideATriggerExitsTheOtherSideOnly) {
    Object* zone = make("FallZone", {0, 0, 0});
    box(zone, {4, 4, 4})->isTrigger(true);
    auto* zoneRec = zone->addComponent<Recorder>();
    Object* bike = make("Bike", {0, 0, 0});
    bike->addComponent<Rigidbody>()->useGravity(false);
    box(bike, {1, 1, 1});
    auto* bikeRec = bike->addComponent<Recorder>();
    // The bike starts inside the zone, so the enter comes from the overlap itself and needs no
    // movement.
    frames(3);
    ASSERT_EQ(zoneRec->count("tenter"), 1);
    // Deactivation ends the overlap like a real departure, so the zone gets an exit although the
    // bike has not moved.
    bike->setActive(false);
    frames(3);
    EXPECT_EQ(zoneRec->count("texit"), 1);
    EXPECT_EQ(bikeRec->count("texit"), 0);  // its behaviours are inactive
    bike->setActive(true);
    frames(2);
    // Coming back in the same place counts as a new overlap, so the zone hears a second enter.
    EXPECT_EQ(zoneRec->count("tenter"), 2);
}

TEST_F(PhysicsScene, TransformMovesTeleportButPhysicsMovesOfAParentDoNotDragAChildBody) {
    Object* parent = make("Bike", {0, 0, 0});
    auto* pb = parent->addComponent<Rigidbody>();
    pb->useGravity(false);
    box(parent, {1, 1, 1});
    // 3 m up, the ball is clear of the parent's box, so a contact cannot be what moves it or holds
    // it still.
    Object* child = make("Bone", {0, 3, 0}, parent);
    auto* cb = child->addComponent<Rigidbody>();
    cb->useGravity(false);
    child->addComponent<SphereCollider>()->radius(0.2f);
    pb->velocity({5, 0, 0});
    frames(50);
    EXPECT_NEAR(parent->transform().position().x, 5, 0.01f);
    // The parent's transform moved 5 m, yet the child keeps its world position because its own
    // body sets it.
    EXPECT_NEAR(child->transform().position().x, 0, 1e-4f);  // simulated on its own
    EXPECT_NEAR(child->transform().position().y, 3, 1e-4f);

    // Moving the parent by hand carries the child along (both teleport).
    parent->transform().setPosition({20, 0, 0});
    frames(1);
    // The teleport to 20 comes before the step, which then adds 5 m/s x 0.02 s = 0.1 m.
    EXPECT_NEAR(pb->position().x, 20.1f, 0.01f);
    // The hand move shifts the parent from 5 to 20, so the child's body goes the same 15 m, from 0
    // to 15.
    EXPECT_NEAR(cb->position().x, 15, 0.01f);
    EXPECT_NEAR(pb->velocity().x, 5, 1e-4f);  // a teleport keeps the velocity

    // Setting the body's position moves it at once; the transform follows after the step.
    pb->position({-3, 0, 0});
    EXPECT_NEAR(pb->position().x, -3, 1e-5f);
    frames(1);
    // The step starts from the new position and adds 0.1 m, giving -2.9.
    EXPECT_NEAR(parent->transform().position().x, -2.9f, 0.01f);
}

TEST_F(PhysicsScene, ConstraintFlagsAndFieldsSetByReflectionApplyAtTheNextStep) {
    Object* o = make("Box", {0, 0, 0});
    auto* rb = o->addComponent<Rigidbody>();
    box(o, {1, 1, 1});
    const TypeInfo& t = rb->type();
    // The fields are set by name through the type information, as loaded data would be, so the
    // values are checked on the simulated body only after a tick.
    ASSERT_TRUE(t.findField("constraints")->set(rb, Value(104)));
    ASSERT_TRUE(t.findField("useGravity")->set(rb, Value(false)));
    ASSERT_TRUE(t.findField("mass")->set(rb, Value(4.f)));
    frames(1);
    EXPECT_EQ(rb->body()->constraints(), RigidbodyConstraints(104));
    EXPECT_FALSE(rb->body()->useGravity());
    EXPECT_EQ(rb->body()->mass(), 4.f);
    // An impulse of 4 on a mass of 4 gives 1 m/s on each free axis, or about 0.2 m in ten frames.
    // The z part must have no effect at all, hence the exact comparison with 0.
    rb->AddForce({4, 4, 4}, ForceMode::Impulse);
    frames(10);
    Vec3 p = o->transform().position();
    EXPECT_GT(p.x, 0.1f);
    EXPECT_GT(p.y, 0.1f);
    EXPECT_EQ(p.z, 0.f);
}

TEST_F(PhysicsScene, WheeledBikeRidesToItsCapWithoutContactCallbacks) {
    Object* g = make("Ground", {0, 0, 0});
    g->addComponent<TerrainCollider>()->outline({{-20, 0}, {300, 0}});
    Object* bike = make("Bike", {0, 0.6f, 0});
    // Yaw 90 turns the bike's local +z to world +x, so the wheel at local z = 0.7 is the leading
    // one.
    bike->transform().setRotation(Quat::euler(0, 90, 0));
    auto* rb = bike->addComponent<Rigidbody>();
    rb->mass(150);
    rb->constraints(RigidbodyConstraints(104));
    // Set by hand, level with the middle of the wheelbase, so each wheel carries half of the 150
    // kg. The sprung mass check of 75 depends on this.
    rb->centerOfMass({0, 0.2f, 0});
    auto* rec = bike->addComponent<Recorder>();
    Object* chassis = Object::create("Chassis", &bike->transform());
    // Local positions are used here because the bike is already rotated, whereas `make` would
    // place the part in world space.
    chassis->transform().setLocalPosition({0, 0.45f, 0});
    box(chassis, {0.3f, 0.4f, 1.2f});
    WheelCollider* wheels[2];
    for (int i = 0; i < 2; ++i) {
        Object* w = Object::create(i == 0 ? "FrontWheel" : "RearWheel", &bike->transform());
        w->transform().setLocalPosition({0, 0, i == 0 ? 0.7f : -0.7f});
        wheels[i] = w->addComponent<WheelCollider>();
        wheels[i]->radius(0.35f);
        wheels[i]->suspensionSpring({30000, 1500, 0.5f});
    }
    auto* driver = bike->addComponent<Driver>();
    // The wheels are assigned before the first frame, because the driver uses them from its first
    // step. Torque is still 0, so the first 50 frames only let the bike settle.
    driver->wheels[0] = wheels[0];
    driver->wheels[1] = wheels[1];
    frames(50);
    EXPECT_TRUE(wheels[0]->isGrounded());
    EXPECT_EQ(wheels[0]->attachedRigidbody(), rb);
    EXPECT_NEAR(wheels[0]->sprungMass(), 75, 0.5f);
    WheelHit hit;
    ASSERT_TRUE(wheels[1]->GetGroundHit(hit));
    EXPECT_EQ(hit.collider, g->getComponent<Collider>());

    driver->torque = 150;
    driver->cap = 8;
    // Two wheels at 150 N*m on a 0.35 m radius push with at most 857 N, or 5.7 m/s^2, so 8 m/s
    // takes 1.4 s or somewhat more. The run lasts 5 s.
    frames(250);
    EXPECT_NEAR(rb->velocity().x, 8, 0.3f);
    EXPECT_EQ(bike->transform().position().z, 0.f);
    Vec3 pos;
    Quat rot;
    wheels[1]->GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.x, bike->transform().position().x - 0.7f, 0.05f);
    EXPECT_NEAR(pos.y, 0.35f, 0.03f);
    EXPECT_GT(wheels[1]->rpm(), 150);  // 8 m/s on a 0.35 m wheel is about 218 rpm
    // The chassis box stays clear of the ground, since its underside is 0.25 m above the bike's
    // origin, and wheels resting on the ground do not count as contacts.
    EXPECT_TRUE(rec->calls.empty());
}

TEST_F(PhysicsScene, AWheelWithoutABodyIsToldOnceAtAStepNotWhileTheBikeIsBuiltOrTornDown) {
    // Counts matching entries over the whole log, so the counts add up from the clear below to the
    // end of the test.
    auto warnings = [] {
        int n = 0;
        for (const LogEntry& e : Log::entries())
            n += e.text.find("has no rigid body to belong to") != std::string::npos;
        return n;
    };
    Log::setEcho(false);
    Log::clear();
    // Built children first, as a scene file is: the wheel comes up before the body above it.
    Object* bike = make("Bike", {0, 2, 0});
    Object* wheel = Object::create("Wheel", &bike->transform());
    // At this moment no body exists above the wheel. A warning raised on adding the component
    // would show up in the first count.
    WheelCollider* wc = wheel->addComponent<WheelCollider>();
    auto* rb = bike->addComponent<Rigidbody>();
    frames(2);
    EXPECT_EQ(wc->attachedRigidbody(), rb);
    EXPECT_EQ(warnings(), 0);
    // Torn down with its body.
    Object::destroy(bike);
    frames(2);
    EXPECT_EQ(warnings(), 0);

    Object* loose = make("Loose", {0, 2, 0});
    loose->addComponent<WheelCollider>();
    // Three steps without a body must still give a single warning.
    frames(3);
    EXPECT_EQ(warnings(), 1);
}

TEST_F(PhysicsScene, RagdollJointWaitsWhileInactiveAndHoldsWhenShown) {
    Object* rider = make("Ragdoll", {0, 5, 0});
    Object* upper = make("Upper", {0, 5, 0}, rider);
    auto* ub = upper->addComponent<Rigidbody>();
    ub->constraints(RigidbodyConstraints::FreezeAll);
    box(upper, {0.2f, 0.2f, 0.2f});
    // The bone is 1 m long, so it reaches from x = 0.1 to 1.1 and starts right at the side of the
    // upper bone.
    Object* lower = make("Lower", {0.6f, 5, 0}, rider);
    lower->addComponent<Rigidbody>();
    box(lower, {1, 0.2f, 0.2f});
    auto* joint = lower->addComponent<CharacterJoint>();
    // In the lower bone's own space this is its near end, at world (0.1, 5, 0). The distance check
    // at the end uses the same point.
    joint->anchor({-0.5f, 0, 0});
    joint->connectedBody(ub);
    ASSERT_NE(joint->joint(), nullptr);
    // Deactivating the parent stops both bones after the joint has been made. Left simulated, the
    // lower one would have dropped visibly within these 20 frames.
    rider->setActive(false);
    frames(20);
    EXPECT_NEAR(lower->transform().position().y, 5, 1e-5f);  // not simulated
    rider->setActive(true);
    frames(100);
    Vec3 end = lower->transform().transformPoint({-0.5f, 0, 0});
    EXPECT_LT(Vec3::distance(end, {0.1f, 5, 0}), 0.03f);
    EXPECT_LT(lower->transform().position().y, 4.9f);  // hanging from the anchor
    EXPECT_FALSE(joint->broken());
}

TEST_F(PhysicsScene, RaycastReportsTheColliderItsBodyAndTransform) {
    ground();
    Object* bike = make("Bike", {0, 2, 0});
    auto* rb = bike->addComponent<Rigidbody>();
    // Kinematic, so gravity does not move it. No frame runs in this test either: the queries must
    // see colliders as soon as they are added or disabled.
    rb->isKinematic(true);
    Object* part = make("Part", {0, 2, 0}, bike);
    auto* partBox = box(part, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, partBox);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.transform(), &bike->transform());
    // The box's top is at y = 2.5, and the ray starts at 10.
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    partBox->setEnabled(false);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 1, 0}));
}

TEST_F(PhysicsScene, CopiesOfATemplateTreeSimulateOnTheirOwn) {
    ground();
    Object* original = make("Crate", {0, 3, 0});
    original->addComponent<Rigidbody>()->mass(3);
    box(original, {1, 1, 1});
    Object* copy = instantiate(*original, Vec3{5, 6, 0}, Quat::identity());
    // The copy's body is looked at only after a tick.
    frames(1);
    auto* rb = copy->getComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    ASSERT_NE(rb->body(), nullptr);
    EXPECT_NE(rb->body(), original->getComponent<Rigidbody>()->body());
    EXPECT_EQ(rb->mass(), 3.f);
    frames(150);
    // The copy falls 5.5 m, which takes just over 1 s of the 3 s run. It lands 5 m from the
    // original, so the two never touch.
    EXPECT_NEAR(copy->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(copy->transform().position().x, 5, 0.01f);
}

TEST_F(PhysicsScene, SceneFilesSetEveryPhysicsField) {
    // Child positions are relative to the parent, and `connectedBody` names an object by its path,
    // which must resolve to the Rigidbody on it. The values are read back below from the simulated
    // objects where possible, not just from the components.
    Json scene = Json::parse(R"({"objects": [
      {"name": "Ground", "components": [
        {"type": "TerrainCollider", "outline": [[-20, 0], [10, 0], [30, 5]], "depth": 6,
         "material": {"friction": 0.9, "bounciness": 0.1, "frictionCombine": 3}}]},
      {"name": "Bike", "position": [0, 1, 0], "rotation": [0, 90, 0], "components": [
        {"type": "Rigidbody", "mass": 300, "drag": 0.05, "angularDrag": 0.5, "constraints": 104,
         "maxAngularVelocity": 14, "automaticCenterOfMass": false, "centerOfMass": [0, 0.45, 0.05]}],
       "children": [
        {"name": "Frame", "position": [0, 1.7, 0], "components": [
          {"type": "BoxCollider", "center": [0, 0.1, 0], "size": [0.3, 0.4, 1.2]}]},
        {"name": "Front", "position": [0.7, 1.5, 0], "components": [
          {"type": "WheelCollider", "radius": 0.33, "suspensionDistance": 0.27, "mass": 15,
           "suspensionSpring": {"spring": 20000, "damper": 1900, "targetPosition": 0.47},
           "forwardFriction": {"extremumSlip": 0.4, "extremumValue": 1.15, "asymptoteSlip": 0.9,
                               "asymptoteValue": 0.7, "stiffness": 1}}]},
        {"name": "Pelvis", "position": [0, 2.2, 0], "components": [
          {"type": "Rigidbody", "mass": 11, "isKinematic": true},
          {"type": "CapsuleCollider", "radius": 0.13, "height": 0.43, "direction": 1, "isTrigger": true}]},
        {"name": "Chest", "position": [0, 2.6, 0], "components": [
          {"type": "Rigidbody", "mass": 15, "detectCollisions": false},
          {"type": "SphereCollider", "radius": 0.15},
          {"type": "CharacterJoint", "connectedBody": "Bike/Pelvis", "axis": [0, 1, 0],
           "swingAxis": [1, 0, 0], "lowTwistLimit": -20, "highTwistLimit": 30,
           "swing1Limit": 25, "swing2Limit": 20, "breakForce": 5000}]}]}
    ]})");
    SceneBuilder builder(engine, "test.json", [](const std::string&) { return nullptr; });
    std::vector<Object*> roots = builder.buildScene(scene);
    roots = builder.release();
    // Each released root is handed to the engine before the tick, so that the objects take part in
    // it and can be found by path afterwards.
    for (Object* r : roots) engine.adopt(r);
    frames(1);

    Object* bike = Object::find("Bike");
    ASSERT_NE(bike, nullptr);
    auto* rb = bike->getComponent<Rigidbody>();
    EXPECT_EQ(rb->body()->mass(), 300.f);
    EXPECT_EQ(rb->body()->constraints(), RigidbodyConstraints(104));
    EXPECT_EQ(rb->body()->maxAngularVelocity(), 14.f);
    EXPECT_NEAR(rb->centerOfMass().y, 0.45f, 1e-6f);
    auto* frame = Object::find("Bike/Frame")->getComponent<BoxCollider>();
    EXPECT_EQ(frame->attachedRigidbody(), rb);
    EXPECT_EQ(frame->shape()->desc().size, Vec3(0.3f, 0.4f, 1.2f));
    // The pose is relative to the body, so it is 1.7 and not the 2.7 m of world height. The
    // collider's own centre offset of 0.1 is not part of it.
    EXPECT_NEAR(frame->shape()->pose().position.y, 1.7f, 1e-5f);  // file positions are local
    auto* ground = Object::find("Ground")->getComponent<TerrainCollider>();
    EXPECT_EQ(ground->shape()->material().frictionCombine, MaterialCombine::Maximum);
    EXPECT_EQ(ground->shape()->desc().mesh->indices.size(),
              12u);  // two segments, two triangles each
    auto* wheel = Object::find("Bike/Front")->getComponent<WheelCollider>();
    EXPECT_EQ(wheel->attachedRigidbody(), rb);
    ASSERT_NE(wheel->wheel(), nullptr);
    EXPECT_EQ(wheel->wheel()->suspensionSpring.damper, 1900.f);
    EXPECT_EQ(wheel->wheel()->forwardFriction.extremumValue, 1.15f);
    auto* pelvis = Object::find("Bike/Pelvis")->getComponent<Rigidbody>();
    EXPECT_TRUE(pelvis->body()->isKinematic());
    EXPECT_TRUE(Object::find("Bike/Pelvis")->getComponent<Collider>()->shape()->isTrigger());
    auto* chest = Object::find("Bike/Chest");
    EXPECT_FALSE(chest->getComponent<Rigidbody>()->body()->detectCollisions());
    auto* joint = chest->getComponent<CharacterJoint>();
    EXPECT_EQ(joint->connectedBody(), pelvis);
    ASSERT_NE(joint->joint(), nullptr);
    EXPECT_EQ(joint->joint()->desc().breakForce, 5000.f);
    EXPECT_EQ(joint->joint()->desc().highTwistLimit, 30.f);
    frames(50);
    // The wheel's lowest reach starts at 2.5 - 0.27 - 0.33 = 1.9 m above the ground. That fall
    // takes about 0.6 s, or 31 steps, so it is down before the 50 frames end.
    EXPECT_TRUE(wheel->isGrounded());
}

TEST(PhysicsSystemLifetime, ObjectsMayOutliveTheSystemAndTheSystemMayOutliveThem) {
    {
        Engine engine;
        // Held by pointer so that it can be destroyed while the engine and the object live on.
        auto physics = std::make_unique<PhysicsSystem>();
        Object* o = Object::create("Box");
        o->addComponent<Rigidbody>();
        o->addComponent<BoxCollider>();
        o->addComponent<WheelCollider>();
        engine.tick(0.02);
        physics.reset();  // components forget their handles
        // The components must get through a tick, and then their own destruction, with no physics
        // system present.
        engine.tick(0.02);
        Object::destroy(o);
        engine.tick(0.02);
    }
    {
        Engine engine;
        PhysicsSystem physics;
        Object* o = Object::create("Box");
        o->addComponent<Rigidbody>();
        o->addComponent<BoxCollider>();
        Object::destroy(o);
        // Destruction happens at the end of the frame, so the world's list of bodies is checked
        // only after a tick.
        engine.tick(0.02);
        EXPECT_TRUE(physics.world().bodies().empty());
        EXPECT_EQ(PhysicsSystem::current(), &physics);
    }
    // Each system's destruction must clear the current pointer, or it would still refer to the one
    // from the scope above.
    EXPECT_EQ(PhysicsSystem::current(), nullptr);
}

}  // namespace
}  // namespace eng
