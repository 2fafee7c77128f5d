// Rigid bodies, shapes, contacts and triggers of the physics world, driven directly.
#include <cmath>

#include "physics_fixture.h"

namespace eng::physics::testing {
namespace {

TEST(PhysicsWorld, BoxFallsUnderGravityAndRestsOnTheGround) {
    World w;
    ground(w);
    Body* b = w.createBody({{0, 5, 0}, {}});
    w.createShape(box({1, 1, 1}), b, {});
    w.step(kStep);
    EXPECT_NEAR(b->velocity().y, -9.81f * kStep, 1e-4f);
    // Semi-implicit Euler: after n steps the drop is g h^2 n (n + 1) / 2.
    run(w, 24);
    // The first step plus these 24 make n = 25, so the sum is 325 and the drop 9.81 * 0.0004 *
    // 325, about 1.275 m. The box is then near y = 3.72, still in free fall, so no contact
    // disturbs the formula.
    EXPECT_NEAR(b->position().y, 5 - 9.81f * kStep * kStep * 25 * 26 / 2, 1e-3f);
    run(w, 200);
    // At rest the centre sits half an edge above the ground, because box() takes full edge
    // lengths: 1 / 2 = 0.5. The tolerance leaves room for a little penetration or contact margin.
    EXPECT_NEAR(b->position().y, 0.5f, 0.02f);
    EXPECT_LT(b->velocity().magnitude(), 0.05f);
    EXPECT_NEAR(b->rotation().eulerAngles().x, 0, 0.5f);
}

TEST(PhysicsWorld, FastSmallBodiesWithContinuousCollisionDoNotPassThroughThinGround) {
    World w;
    strip(w, {{-10, 0}, {10, 0}});  // a surface without thickness
    // This box covers x from 18 to 22 and the strip ends at x = 10, so the drops at x = 0 and x =
    // 20 each meet a different kind of thin surface.
    w.createShape(box({4, 0.05f, 4}), nullptr, {{20, 0, 0}, {}});
    for (float x : {0.f, 20.f}) {
        Body* b = w.createBody({{x, 3, 0}, {}});
        w.createShape(sphere(0.1f), b, {});
        b->setContinuousCollision(true);
        b->setVelocity({0, -40, 0});  // 0.8 m a step: eight times its radius
        // Contact comes in the fourth step, since (3 - 0.1) / 0.8 is about 3.6. With no hit, 20
        // steps would carry the sphere some 16 m down, so a miss shows clearly as a negative
        // height.
        run(w, 20);
        EXPECT_GT(b->position().y, 0.f) << x;
    }
}

TEST(PhysicsWorld, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float expected;  // velocity change from 10 units on a 2 kg body after one step
    } cases[] = {{ForceMode::Force, 10.f / 2 * kStep},
                 {ForceMode::Acceleration, 10.f * kStep},
                 {ForceMode::Impulse, 10.f / 2},
                 {ForceMode::VelocityChange, 10.f}};
    for (const Case& c : cases) {
        // Zero gravity leaves the added force as the one source of velocity.
        World w({0, 0, 0});
        Body* b = w.createBody({});
        w.createShape(box({1, 1, 1}), b, {});
        b->setMass(2);
        b->setAngularDrag(0);
        // The force is held until the next step, which turns it into velocity. With kStep at 0.02
        // the four modes give 0.1, 0.2, 5 and 10 m/s: mass divides Force and Impulse, and the step
        // length scales Force and Acceleration.
        b->addForce({10, 0, 0}, c.mode);
        w.step(kStep);
        EXPECT_NEAR(b->velocity().x, c.expected, 1e-4f) << int(c.mode);
        // A force given without a position acts through the centre of mass, so it must not produce
        // spin.
        EXPECT_NEAR(b->angularVelocity().magnitude(), 0, 1e-6f);
    }
}

TEST(PhysicsWorld, DragAndAngularDragDecayVelocityEachStep) {
    World w({0, 0, 0});
    Body* b = w.createBody({});
    w.createShape(box({1, 1, 1}), b, {});
    b->setDrag(3);
    b->setAngularDrag(0.5f);
    b->setVelocity({10, 0, 0});
    b->setAngularVelocity({0, 2, 0});
    run(w, 10);
    // Drag divides the velocity by (1 + drag * step) once a step, instead of multiplying by (1 -
    // drag * step). Here that is 10 / 1.06^10, about 5.58 m/s; the spin below follows the same
    // rule, 2 / 1.01^10, about 1.81 rad/s.
    EXPECT_NEAR(b->velocity().x, 10 * std::pow(1 / (1 + 3 * kStep), 10), 1e-3f);
    EXPECT_NEAR(b->angularVelocity().y, 2 * std::pow(1 / (1 + 0.5f * kStep), 10), 1e-3f);
}

TEST(PhysicsWorld, ForceAtPositionTurnsTheBodyOnlyOffTheCentreOfMass) {
    World w({0, 0, 0});
    Body* b = w.createBody({{0, 0, 0}, {}});
    w.createShape(box({2, 2, 2}), b, {});
    b->setCenterOfMass({0, -0.5f, 0});
    EXPECT_NEAR(b->worldCenterOfMass().y, -0.5f, 1e-6f);
    // The position is in world space. It coincides with the shifted centre of mass, so the lever
    // arm is zero although the push is half a metre off the body's origin.
    b->addForceAtPosition({100, 0, 0}, {0, -0.5f, 0}, ForceMode::Impulse);
    w.step(kStep);
    EXPECT_NEAR(b->angularVelocity().magnitude(), 0, 1e-5f);
    // A push along +x above the centre of mass turns the body about -z.
    b->addForceAtPosition({100, 0, 0}, {0, 1, 0}, ForceMode::Impulse);
    w.step(kStep);
    // The first push has already moved the body along +x, but an offset parallel to the force adds
    // no torque. What counts is the height above the centre of mass, 1 - (-0.5) = 1.5 m.
    EXPECT_LT(b->angularVelocity().z, -1.f);
    EXPECT_NEAR(b->angularVelocity().x, 0, 1e-5f);
}

TEST(PhysicsWorld, MovingTheCentreOfMassKeepsTheObjectWhereItIs) {
    World w;
    Body* b = w.createBody({{1, 2, 3}, Quat::euler(0, 90, 0)});
    w.createShape(box({1, 1, 2}), b, {});
    b->setCenterOfMass({0, 0.3f, 0.5f});
    // position() is the object's origin, not its centre of mass. Changing the latter must not
    // shift the former, or shapes and anything attached to the body would jump.
    EXPECT_NEAR(b->position().x, 1, 1e-5f);
    EXPECT_NEAR(b->position().z, 3, 1e-5f);
    // The local point (0, 0.3, 0.5) under a yaw of 90 degrees.
    EXPECT_NEAR(b->worldCenterOfMass().x, 1.5f, 1e-5f);
    // The yaw turns local +z into world +x, so the offset becomes (0.5, 0.3, 0) and is added to
    // (1, 2, 3). Height is unaffected by the yaw: 2 + 0.3.
    EXPECT_NEAR(b->worldCenterOfMass().y, 2.3f, 1e-5f);
}

TEST(PhysicsWorld, ConstraintFlagsHoldTheirAxes) {
    struct Case {
        // A sum of bits: 2, 4 and 8 hold position x, y and z; 16, 32 and 64 hold rotation x, y and
        // z. So 104 = 8 + 32 + 64 holds position z and rotation y and z, and 126 holds all six.
        int flags;
        bool posFrozen[3];
        bool rotFrozen[3];  // about the body's own axes
    } cases[] = {
        {2, {true, false, false}, {false, false, false}},
        {4, {false, true, false}, {false, false, false}},
        {8, {false, false, true}, {false, false, false}},
        {16, {false, false, false}, {true, false, false}},
        {32, {false, false, false}, {false, true, false}},
        {64, {false, false, false}, {false, false, true}},
        {104, {false, false, true}, {false, true, true}},
        {126, {true, true, true}, {true, true, true}},
    };
    for (const Case& c : cases) {
        World w({0, 0, 0});
        // Turned like the bike, so body axes and world axes differ.
        Body* b = w.createBody({{0, 0, 0}, Quat::euler(0, 90, 0)});
        w.createShape(box({1, 1, 1}), b, {});
        b->setConstraints(RigidbodyConstraints(c.flags));
        b->setAngularDrag(0);
        // All three axes are pushed and, below, twisted, so an axis that stays still does so
        // because of its flag and not for lack of a load.
        b->addForce({10, 10, 10}, ForceMode::Impulse);
        b->addTorque({1, 1, 1}, ForceMode::Impulse);
        run(w, 5);
        Vec3 p = b->position();
        // angularVelocity() is in world space, while the rotation flags apply to body axes. The
        // inverse rotation brings the spin into the body's frame, where it can be compared with
        // rotFrozen.
        Vec3 localSpin = b->rotation().inverse() * b->angularVelocity();
        Vec3 e = b->rotation().eulerAngles();
        for (int i = 0; i < 3; ++i) {
            if (c.posFrozen[i]) {
                // Exact equality is intended: a held position must not drift at all, not even by
                // rounding.
                EXPECT_EQ(p[i], 0.f) << c.flags << " axis " << i;
            } else {
                EXPECT_GT(std::fabs(p[i]), 0.1f) << c.flags << " axis " << i;
            }
            if (c.rotFrozen[i]) {
                EXPECT_NEAR(localSpin[i], 0, 1e-5f) << c.flags << " axis " << i;
            } else {
                EXPECT_GT(std::fabs(localSpin[i]), 0.01f) << c.flags << " axis " << i;
            }
        }
        if (c.flags == 104) {
            // Only the pitch (about the body's x axis) may change: no yaw, no roll.
            EXPECT_NEAR(e.y, 90, 0.01f);
            // Euler angles may come back near 360 instead of 0. Shifting by 180 before fmod folds
            // them around zero: 359.99 becomes 539.99, then 179.99, then -0.01.
            EXPECT_NEAR(std::fmod(e.z + 180, 360) - 180, 0, 0.01f);
        }
    }
}

TEST(PhysicsWorld, ContactBeginsContinuesEachStepAndEndsOnce) {
    World w;
    Shape* g = ground(w);
    Body* b = w.createBody({{0, 1.2f, 0}, {}});
    Shape* s = w.createShape(box({1, 1, 1}), b, {});
    int beginStep = -1;
    ContactEvent begin{};
    // The box bottom starts 0.7 m up and needs about 19 steps to land, reaching about 3.7 m/s.
    // That leaves some 40 steps in which to check the Stay events.
    for (int i = 0; i < 60; ++i) {
        w.step(kStep);
        if (beginStep < 0) {
            if (w.contactEvents().empty()) continue;
            ASSERT_EQ(w.contactEvents().size(), 1u);
            // Copied, because contactEvents() describes the latest step and later steps replace
            // its contents.
            begin = w.contactEvents()[0];
            ASSERT_EQ(begin.phase, ContactPhase::Begin);
            beginStep = i;
            continue;
        }
        // Once touching: exactly one Stay per step, nothing else.
        ASSERT_EQ(w.contactEvents().size(), 1u) << "step " << i;
        EXPECT_EQ(w.contactEvents()[0].phase, ContactPhase::Stay) << "step " << i;
    }
    ASSERT_GE(beginStep, 0);
    // The shape with the lower id is a. The ground was created first, so it takes that side.
    EXPECT_EQ(begin.a, g->id());
    EXPECT_EQ(begin.b, s->id());
    ASSERT_GT(begin.pointCount, 0u);
    // The box (b) came down at over 3 m/s onto the ground (a).
    EXPECT_LT(begin.relativeVelocity.y, -3.f);

    // Moving the body raises no event by itself. The next step finds the pair apart and reports
    // End, which carries no points, and the step after that reports nothing.
    b->setPosition({0, 5, 0});
    w.step(kStep);
    ASSERT_EQ(w.contactEvents().size(), 1u);
    EXPECT_EQ(w.contactEvents()[0].phase, ContactPhase::End);
    EXPECT_EQ(w.contactEvents()[0].pointCount, 0u);
    w.step(kStep);
    EXPECT_TRUE(w.contactEvents().empty());
}

TEST(PhysicsWorld, ContactNormalPointsFromBToA) {
    World w;
    // At 0.49 the box is sunk 1 cm into the ground, so the very first step already has a contact.
    Body* b = w.createBody({{0, 0.49f, 0}, {}});  // created first: the lower id
    Shape* s = w.createShape(box({1, 1, 1}), b, {});
    Shape* g = ground(w);
    w.step(kStep);
    ASSERT_EQ(w.contactEvents().size(), 1u);
    const ContactEvent& e = w.contactEvents()[0];
    EXPECT_EQ(e.a, s->id());
    EXPECT_EQ(e.b, g->id());
    ASSERT_GT(e.pointCount, 0u);
    for (uint32_t i = 0; i < e.pointCount; ++i) {
        // All events of a step share one point array. Each event owns the range that starts at
        // firstPoint and holds pointCount entries.
        const ContactPoint& p = w.contactPoints()[e.firstPoint + i];
        EXPECT_NEAR(p.normal.y, 1, 1e-3f);  // from the ground (b) up into the box (a)
        EXPECT_NEAR(p.point.y, 0, 0.05f);
    }
}

TEST(PhysicsWorld, EachShapeOfACompoundBodyReportsItsOwnContact) {
    World w;
    Shape* g = ground(w);
    // A frozen body: a low box sunk into the ground, a high box far to the side.
    Body* b = w.createBody({{0, 1, 0}, {}});
    // Its centre is at 1 - 0.8 = 0.2 and its half edge is 0.25, so it reaches 0.05 m below the
    // ground surface.
    Shape* low = w.createShape(box({0.5f, 0.5f, 0.5f}), b, {{2, -0.8f, 0}, {}});
    Shape* high = w.createShape(box({0.5f, 0.5f, 0.5f}), b, {{-2, 1, 0}, {}});
    // The freeze keeps the body hanging where it is. It stays dynamic, so its shapes still report
    // contacts with the static ground.
    b->setConstraints(RigidbodyConstraints::FreezeAll);
    // The ball starts above the high box, whose top is at 2 + 0.25 = 2.25. It falls 0.95 m and
    // lands after about 22 of the 60 steps.
    Body* probe = w.createBody({{-2, 3.5f, 0}, {}});
    Shape* ball = w.createShape(sphere(0.3f), probe, {});
    bool lowOnGround = false, ballOnHigh = false;
    for (int i = 0; i < 60; ++i) {
        w.step(kStep);
        for (auto& e : w.contactEvents()) {
            // Ids grow in creation order: ground, low, high, ball. That fixes which shape is a and
            // which is b in both expected pairs.
            if (e.a == g->id() && e.b == low->id())
                lowOnGround = true;
            else if (e.a == high->id() && e.b == ball->id())
                ballOnHigh = true;
            else
                ADD_FAILURE() << "unexpected pair " << e.a << " " << e.b;
        }
    }
    EXPECT_TRUE(lowOnGround);
    EXPECT_TRUE(ballOnHigh);
}

TEST(PhysicsWorld, DisablingAShapeEndsItsContactAndLetsTheBodyFall) {
    World w;
    Shape* g = ground(w);
    Body* b = w.createBody({{0, 0.5f, 0}, {}});
    w.createShape(box({1, 1, 1}), b, {});
    run(w, 200);
    // A resting pair keeps reporting Stay even when its body is asleep, as the next check shows.
    ASSERT_EQ(countEvents(w, ContactPhase::Stay), 1);
    EXPECT_TRUE(b->isSleeping());
    g->setEnabled(false);  // wakes what rested on it
    w.step(kStep);
    EXPECT_EQ(countEvents(w, ContactPhase::End), 1);
    run(w, 20);
    // With the ground gone, 21 steps of fall give about 0.9 m, which takes the centre from 0.5 to
    // roughly -0.4.
    EXPECT_LT(b->position().y, 0.f);
    EXPECT_TRUE(w.contactEvents().empty());
}

TEST(PhysicsWorld, ADestroyedShapeLeavesItsPairsWithoutAnEnd) {
    World w;
    Shape* g = ground(w);
    Body* b = w.createBody({{0, 0.5f, 0}, {}});
    w.createShape(box({1, 1, 1}), b, {});
    run(w, 5);
    // The id is saved first because g must not be used once the shape is destroyed.
    uint32_t id = g->id();
    w.destroyShape(g);
    EXPECT_EQ(w.shape(id), nullptr);
    w.step(kStep);
    // Disabling a shape yields an End; destroying it drops its pairs silently, so listeners have
    // to handle that case themselves.
    EXPECT_TRUE(w.contactEvents().empty());
}

TEST(PhysicsWorld, TriggersNeedABodyOnOneSide) {
    // trigger side, other side; "body" means a dynamic body, "kinematic" a kinematic one.
    enum Kind { Static, Dynamic, Kinematic };
    struct Case {
        Kind trigger, other;
        bool otherIsTrigger;
        bool fires;
    } cases[] = {
        {Static, Dynamic, false, true},  {Static, Kinematic, false, true},
        {Static, Static, false, false},  {Kinematic, Static, false, true},
        {Dynamic, Static, false, true},  {Static, Static, true, false},
        {Static, Kinematic, true, true},
    };
    for (const Case& c : cases) {
        World w({0, 0, 0});
        auto make = [&](Kind k, bool trigger, float x) {
            // A shape without a body is static.
            Body* body = k == Static ? nullptr : w.createBody({{x, 0, 0}, {}});
            if (body) body->setKinematic(k == Kinematic);
            // The offset goes on the body if there is one, otherwise on the shape. Giving it to
            // both would place the shape at twice x.
            Pose at = body ? Pose{} : Pose{{x, 0, 0}, {}};
            return w.createShape(box({1, 1, 1}), body, at, {1, 1, 1}, trigger);
        };
        Shape* t = make(c.trigger, true, 0);
        Shape* o = make(c.other, c.otherIsTrigger, 0.3f);
        run(w, 2);
        // After two steps a lasting overlap normally shows as Stay; Begin is counted too, so the
        // check does not depend on the step in which the pair is first seen.
        int begins = countTriggers(w, ContactPhase::Begin) + countTriggers(w, ContactPhase::Stay);
        EXPECT_EQ(begins > 0, c.fires) << c.trigger << " " << c.other << " " << c.otherIsTrigger;
        if (c.fires && !w.triggerEvents().empty()) {
            const TriggerEvent& e = w.triggerEvents()[0];
            // When both shapes are triggers, either may be named as the trigger of the event.
            EXPECT_TRUE(e.trigger == t->id() || (c.otherIsTrigger && e.trigger == o->id()));
        }
        EXPECT_TRUE(w.contactEvents().empty());
    }
}

TEST(PhysicsWorld, BodyPassingThroughATriggerEntersOnceAndExitsOnce) {
    World w({0, 0, 0});
    Shape* trig = w.createShape(box({1, 4, 4}), nullptr, {{5, 0, 0}, {}}, {1, 1, 1}, true);
    Body* b = w.createBody({{0, 0, 0}, {}});
    Shape* s = w.createShape(sphere(0.25f), b, {});
    b->setVelocity({5, 0, 0});
    std::vector<ContactPhase> seen;
    // The sphere moves 0.1 m a step. It touches the trigger when its centre is at 4.25 and leaves
    // it at 5.75, so 150 steps take it far past the exit.
    for (int i = 0; i < 150; ++i) {
        w.step(kStep);
        for (auto& e : w.triggerEvents()) {
            EXPECT_EQ(e.trigger, trig->id());
            EXPECT_EQ(e.other, s->id());
            seen.push_back(e.phase);
        }
    }
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), ContactPhase::Begin);
    EXPECT_EQ(seen.back(), ContactPhase::End);
    // With Begin first, End last and one of each, everything between them must be Stay.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), ContactPhase::Begin), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), ContactPhase::End), 1);
    // A trigger does not stop what passes through it.
    EXPECT_NEAR(b->velocity().x, 5, 1e-4f);
}

TEST(PhysicsWorld, DisabledTriggerExitsAndFiresNoMore) {
    World w({0, 0, 0});
    Shape* trig = w.createShape(box({4, 4, 4}), nullptr, {}, {1, 1, 1}, true);
    Body* b = w.createBody({});
    w.createShape(sphere(0.25f), b, {});
    run(w, 2);
    // The first step gave Begin, so the second gives Stay.
    ASSERT_EQ(countTriggers(w, ContactPhase::Stay), 1);
    trig->setEnabled(false);
    w.step(kStep);
    EXPECT_EQ(countTriggers(w, ContactPhase::End), 1);
    run(w, 3);
    EXPECT_TRUE(w.triggerEvents().empty());
}

TEST(PhysicsWorld, InactiveBodyLeavesTheSimulationAndItsPairsEnd) {
    World w;
    ground(w);
    Body* b = w.createBody({{0, 0.5f, 0}, {}});
    w.createShape(box({1, 1, 1}), b, {});
    run(w, 5);
    b->setActive(false);
    w.step(kStep);
    // Deactivating a body ends its pairs with an event on the next step, as disabling a shape
    // does.
    EXPECT_EQ(countEvents(w, ContactPhase::End), 1);
    Vec3 p = b->position();
    run(w, 20);
    EXPECT_EQ(b->position(), p);  // not simulated
    b->setActive(true);
    run(w, 2);
    // The last step shows Stay if the contact was found again in the first step, or Begin if it
    // was found one step later.
    EXPECT_GE(countEvents(w, ContactPhase::Stay) + countEvents(w, ContactPhase::Begin), 1);
}

TEST(PhysicsWorld, DetectCollisionsOffFallsThroughEverything) {
    World w;
    ground(w);
    // It spans y from -5 to -1. In 60 steps the box falls about 7.2 m, right through it, so a
    // stray trigger event would have every chance to appear.
    Shape* trig = w.createShape(box({4, 4, 4}), nullptr, {{0, -3, 0}, {}}, {1, 1, 1}, true);
    (void)trig;
    Body* b = w.createBody({{0, 0.6f, 0}, {}});
    w.createShape(box({1, 1, 1}), b, {});
    b->setDetectCollisions(false);
    for (int i = 0; i < 60; ++i) {
        w.step(kStep);
        EXPECT_TRUE(w.contactEvents().empty());
        EXPECT_TRUE(w.triggerEvents().empty());
    }
    EXPECT_LT(b->position().y, -2);
}

TEST(PhysicsWorld, KinematicBodyIgnoresGravityAndPushesWhatItMovesInto) {
    World w({0, 0, 0});
    Body* pusher = w.createBody({{0, 0, 0}, {}});
    w.createShape(box({1, 1, 1}), pusher, {});
    pusher->setKinematic(true);
    Body* box1 = w.createBody({{1.5f, 0, 0}, {}});
    w.createShape(box({1, 1, 1}), box1, {});
    for (int i = 1; i <= 50; ++i) {
        // The target is set anew before each step, and the step carries the body there. After 50
        // targets it stands at 50 * 0.04 = 2 m.
        pusher->movePosition({i * 0.04f, 0, 0});  // 2 m/s
        w.step(kStep);
    }
    EXPECT_NEAR(pusher->position().x, 2.f, 1e-4f);
    // The faces start 0.5 m apart and meet after about 12 steps. At the end the pusher's face is
    // at 2.5, so the box centre should be at 3 or beyond; 2.9 allows for some overlap.
    EXPECT_GT(box1->position().x, 2.9f);
    // The box must pick up speed from the pusher's motion, not just be moved out of the overlap.
    EXPECT_GT(box1->velocity().x, 1.f);
}

TEST(PhysicsWorld, ExplosionPushesAwayAndUpAndFadesWithDistance) {
    World w({0, 0, 0});
    auto make = [&](Vec3 at) {
        Body* b = w.createBody({at, {}});
        w.createShape(box({1, 1, 1}), b, {});
        return b;
    };
    Body* nearB = make({3, 0, 0});
    Body* farB = make({-7, 0, 0});
    Body* outside = make({0, 0, 25});
    for (Body* b : {nearB, farB, outside})
        b->addExplosionForce(100, {0, 0, 0}, 10, 1, ForceMode::Impulse);
    w.step(kStep);
    EXPECT_GT(nearB->velocity().x, 0);
    EXPECT_GT(nearB->velocity().y, 0);  // the centre counts as 1 m lower: a lift
    EXPECT_LT(farB->velocity().x, 0);
    EXPECT_GT(farB->velocity().y, 0);
    // Closest points at 2.5 and 6.5 m: 75% and 35% of the strength.
    EXPECT_NEAR(nearB->velocity().magnitude(), 75, 0.5f);
    // The strength falls off linearly as 1 - distance / radius, measured to the nearest point of
    // the shape: 7 - 0.5 = 6.5, and 1 - 6.5 / 10 = 0.35. The lift alters the direction but not
    // this distance.
    EXPECT_NEAR(farB->velocity().magnitude(), 35, 0.5f);
    // Its nearest point is 24.5 m away, beyond the radius of 10, so it must get nothing at all.
    EXPECT_EQ(outside->velocity().magnitude(), 0);

    // Centred on the body itself (inside it): straight up.
    Body* self = make({0, 10, 0});
    // The distance is zero, so the full strength applies. Lowering the centre by 0.2 supplies the
    // direction, which would otherwise have zero length.
    self->addExplosionForce(100, {0, 10, 0}, 20, 0.2f, ForceMode::Impulse);
    w.step(kStep);
    EXPECT_NEAR(self->velocity().y, 100, 0.5f);
    EXPECT_NEAR(self->velocity().x, 0, 1e-3f);
}

TEST(PhysicsWorld, RaycastReportsPointNormalDistanceAndShape) {
    World w;
    Shape* terrain = strip(w, {{-10, 0}, {0, 0}, {10, 10}});
    Shape* trig = w.createShape(box({2, 2, 2}), nullptr, {{-5, 3, 0}, {}}, {1, 1, 1}, true);
    RaycastHit hit;
    ASSERT_TRUE(w.raycast({-5, 10, 0}, {0, -1, 0}, 100, hit));
    // Triggers are hit by default, and this one, with its top at y = 4, lies above the terrain.
    // Passing false as the last argument skips triggers.
    EXPECT_EQ(hit.shape, trig);
    ASSERT_TRUE(w.raycast({-5, 10, 0}, {0, -1, 0}, 100, hit, false));
    EXPECT_EQ(hit.shape, terrain);
    EXPECT_NEAR(hit.distance, 10, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    // On the 45-degree slope.
    ASSERT_TRUE(w.raycast({5, 20, 0}, {0, -1, 0}, 100, hit, false));
    EXPECT_NEAR(hit.point.y, 5, 1e-3f);
    // The slope climbs along +x, so its upward normal leans back towards -x.
    EXPECT_NEAR(hit.normal.x, -std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(hit.normal.y, std::sqrt(0.5f), 1e-3f);
    // The slope is 15 m below the origin of the ray, beyond its length of 10.
    EXPECT_FALSE(w.raycast({5, 20, 0}, {0, -1, 0}, 10, hit, false));  // too short
    terrain->setEnabled(false);
    EXPECT_FALSE(w.raycast({-5, 10, 0}, {0, -1, 0}, 100, hit, false));
}

TEST(PhysicsWorld, MaterialsCombineFrictionAndBounciness) {
    // A ball dropped on a bouncy floor comes back up; with the floor's bounce set to
    // Minimum against a dead ball, it does not.
    for (bool minimum : {false, true}) {
        World w;
        Shape* g = ground(w);
        // Friction and bounciness come first, then how each is combined with the other shape's
        // value. For a floor at 1 and a ball at 0, Maximum gives 1 and Minimum gives 0.
        g->setMaterial({0.6f, 1.f, MaterialCombine::Average,
                        minimum ? MaterialCombine::Minimum : MaterialCombine::Maximum});
        Body* b = w.createBody({{0, 2, 0}, {}});
        w.createShape(sphere(0.5f), b, {});
        float highest = 0;
        bool landed = false;
        for (int i = 0; i < 100; ++i) {
            w.step(kStep);
            if (!w.contactEvents().empty()) landed = true;
            // Heights count only after landing; otherwise the starting height of 2 would pass for
            // a bounce.
            if (landed) highest = std::max(highest, b->position().y);
        }
        if (minimum) {
            // The ball rests with its centre at 0.5, so this allows next to no rebound. The other
            // case asks for more than 1 m back from a 1.5 m drop.
            EXPECT_LT(highest, 0.6f);
        } else {
            EXPECT_GT(highest, 1.5f);
        }
    }
}

TEST(PhysicsWorld, SameInputsGiveTheSameResult) {
    // Each call builds its own world, so the two runs can differ only through state outside it or
    // through an order that is not repeatable.
    auto simulate = [] {
        World w;
        strip(w, {{-10, 0}, {20, 0}, {22, 0.3f}, {24, 0}, {60, 0}});
        TestBike bike(w, {0, 0.7f, 0});
        std::vector<Body*> boxes;
        for (int i = 0; i < 5; ++i) {
            // Position, height and tilt vary from box to box, so the boxes land at different times
            // and the solver sees a changing set of contacts.
            Body* b = w.createBody({{4.f + i, 2.f + i * 0.7f, 0}, Quat::euler(0, 0, 10.f * i)});
            w.createShape(box({0.5f, 0.5f, 0.5f}), b, {});
            boxes.push_back(b);
        }
        bike.torque(150);
        run(w, 300);
        std::vector<float> out;
        for (Body* b : boxes) {
            Pose p = b->pose();
            out.insert(out.end(),
                       {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.w});
        }
        Pose p = bike.body->pose();
        // The wheel's spin angle adds up over all 300 steps, so even a small difference in the
        // bike's drive would show here.
        out.insert(out.end(), {p.position.x, p.position.y, p.rotation.x, bike.rear->spinAngle()});
        return out;
    };
    std::vector<float> a = simulate(), b = simulate();
    // The floats are compared exactly, without tolerance. A NaN would fail too, since it is not
    // equal to itself.
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace eng::physics::testing
