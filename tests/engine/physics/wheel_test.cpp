// Raycast wheels: suspension, drive, brakes, grip and pose, on a side-on test bike.
#include <algorithm>
#include <cmath>
#include <vector>

#include "physics_fixture.h"

namespace eng::physics::testing {
namespace {

// Flat strip from x = -20 to 300 at y = 0.
Shape* flat(World& w) {
    return strip(w, {{-20, 0}, {300, 0}});
}

// What the game does each step: cap the forward speed and keep z at 0.
void capSpeed(Body* b, float cap) {
    Vec3 v = b->velocity();
    if (v.x > cap) b->setVelocity({cap, v.y, 0});
}

float pitch(const Body* b) {
    float x = b->rotation().eulerAngles().x;
    return x > 180 ? x - 360 : x;
}

TEST(Wheels, LoadedWheelsRestAtTheTargetPosition) {
    World w;
    flat(w);
    TestBike bike(w, {0, 0.7f, 0});
    run(w, 150);
    for (Wheel* wh : {bike.front, bike.rear}) {
        EXPECT_TRUE(wh->isGrounded());
        EXPECT_NEAR(wh->sprungMass(), TestBike::kMass / 2, 0.5f);
        EXPECT_NEAR(wh->compression(), 0.5f * TestBike::kTravel, 0.01f);
        WheelGroundHit hit;
        ASSERT_TRUE(wh->getGroundHit(hit));
        EXPECT_NEAR(hit.force, TestBike::kMass / 2 * 9.81f, 15.f);
        EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
        EXPECT_NEAR(hit.forwardDir.x, 1, 1e-3f);  // the bike faces +x
    }
    EXPECT_NEAR(bike.body->position().y, TestBike::kRadius + 0.15f, 0.01f);
    EXPECT_LT(bike.body->velocity().magnitude(), 0.01f);
    EXPECT_NEAR(bike.body->position().x, 0, 0.01f);  // no creep without torque
    // Wheels are not solid: nothing touches the ground.
    EXPECT_TRUE(w.contactEvents().empty());
}

TEST(Wheels, SprungMassesFollowTheCentreOfMass) {
    World w;
    flat(w);
    TestBike bike(w, {0, 0.7f, 0});
    bike.body->setCenterOfMass(
        {0, 0.2f, 0.35f});  // 0.35 m behind the front axle, 1.05 m ahead of the rear
    run(w, 150);
    EXPECT_NEAR(bike.front->sprungMass(), TestBike::kMass * 0.75f, 0.5f);
    EXPECT_NEAR(bike.rear->sprungMass(), TestBike::kMass * 0.25f, 0.5f);
    // Balanced: the bike stays level.
    EXPECT_NEAR(pitch(bike.body), 0, 0.5f);
}

TEST(Wheels, FullThrottlePullsAwayAndSettlesAtTheSpeedCap) {
    World w;
    flat(w);
    TestBike bike(w, {0, 0.5f, 0});
    run(w, 50);
    const float cap = 12;
    bike.torque(200);  // 570 N per wheel: within the grip of its 735 N load
    float reachedAt = -1;
    float lowestPitch = 0, highestPitch = 0;
    for (int i = 1; i <= 250; ++i) {
        capSpeed(bike.body, cap);
        w.step(kStep);
        if (i == 25) {
            EXPECT_GT(bike.body->velocity().x, 2.f) << "after 0.5 s";
        }
        if (reachedAt < 0 && bike.body->velocity().x >= cap - 0.1f) reachedAt = i * kStep;
        lowestPitch = std::min(lowestPitch, pitch(bike.body));
        highestPitch = std::max(highestPitch, pitch(bike.body));
    }
    ASSERT_GT(reachedAt, 0);
    // 2 x 200 N*m / 0.35 m would give 7.6 m/s^2 on 150 kg, but the push lifts load off the
    // front wheel, which then slips: about 5 m/s^2.
    EXPECT_GT(reachedAt, 1.5f);
    EXPECT_LT(reachedAt, 3.2f);
    WheelGroundHit front, rear;
    ASSERT_TRUE(bike.front->getGroundHit(front));
    ASSERT_TRUE(bike.rear->getGroundHit(rear));
    EXPECT_LT(front.force, rear.force);
    EXPECT_NEAR(bike.body->velocity().x, cap, 0.25f);
    EXPECT_TRUE(bike.front->isGrounded());
    EXPECT_TRUE(bike.rear->isGrounded());
    EXPECT_GT(lowestPitch, -15.f);
    EXPECT_LT(highestPitch, 15.f);
    // Rolling, not spinning: rim speed close to the ground speed.
    float rimSpeed = bike.rear->spinSpeed() * TestBike::kRadius;
    EXPECT_NEAR(rimSpeed, bike.body->velocity().x, 0.5f);
    EXPECT_NEAR(bike.rear->rpm(), bike.rear->spinSpeed() * 60 / (2 * kPi), 1e-3f);
}

TEST(Wheels, TorqueBeyondTheGripSpinsTheWheelAndThePushStaysWithinTheLoad) {
    World w;
    flat(w);
    TestBike bike(w, {0, 0.5f, 0});
    run(w, 50);
    bike.torque(3000);
    run(w, 25);
    float accel = bike.body->velocity().x / 0.5f;
    EXPECT_GT(accel, 2.f);
    EXPECT_LT(accel, 9.81f);  // grip 1 x the weight at most
    WheelGroundHit hit;
    ASSERT_TRUE(bike.rear->getGroundHit(hit));
    EXPECT_LT(hit.forwardSlip, -1.f);  // rim much faster than the ground: negative slip
    EXPECT_GT(bike.rear->spinSpeed() * TestBike::kRadius, bike.body->velocity().x + 1);
}

TEST(Wheels, BrakesStopTheBikeAndHoldIt) {
    World w;
    flat(w);
    TestBike bike(w, {0, 0.5f, 0});
    run(w, 50);
    bike.torque(200);
    for (int i = 0; i < 150; ++i) {
        capSpeed(bike.body, 10);
        w.step(kStep);
    }
    ASSERT_NEAR(bike.body->velocity().x, 10, 0.3f);
    bike.torque(0);
    bike.brake(TestBike::kMass * 2200);
    float start = bike.body->position().x;
    int stoppedAt = -1;
    for (int i = 0; i < 250 && stoppedAt < 0; ++i) {
        w.step(kStep);
        if (std::fabs(bike.body->velocity().x) < 0.02f) stoppedAt = i;
    }
    ASSERT_GE(stoppedAt, 0);
    float distance = bike.body->position().x - start;
    // Locked wheels slide at half the weight: about 10 m from 10 m/s.
    EXPECT_GT(distance, 5.f);
    EXPECT_LT(distance, 15.f);
    EXPECT_NEAR(bike.rear->spinSpeed(), 0.f, 0.05f);
    float x = bike.body->position().x;
    run(w, 50);
    EXPECT_NEAR(bike.body->position().x, x, 0.01f);
}

TEST(Wheels, BrakedBikeHoldsOnASlope) {
    World w;
    // A 10 degree slope rising to +x.
    strip(w, {{-50, -50 * std::tan(10 * kDeg2Rad)}, {50, 50 * std::tan(10 * kDeg2Rad)}});
    TestBike bike(w, {0, 0.6f, 0});
    bike.body->setRotation(Quat::euler(-10, 90, 0));  // nose up along the slope
    bike.brake(TestBike::kMass * 2200);
    run(w, 100);
    float x = bike.body->position().x;
    run(w, 100);
    EXPECT_NEAR(bike.body->position().x, x, 0.02f);
    // Released, it rolls back down.
    bike.brake(0);
    run(w, 100);
    EXPECT_LT(bike.body->velocity().x, -0.5f);
}

TEST(Wheels, SuspensionCompressesOnLandingAndSettles) {
    World w;
    flat(w);
    TestBike bike(w, {0, 1.5f, 0});
    float most = 0;
    bool airborne = false;
    for (int i = 0; i < 150; ++i) {
        w.step(kStep);
        if (i == 5) airborne = !bike.front->isGrounded() && !bike.rear->isGrounded();
        most = std::max(most, bike.front->compression());
    }
    EXPECT_TRUE(airborne);
    // A 0.85 m drop goes well past the resting compression of 0.15 m.
    EXPECT_GT(most, 0.18f);
    EXPECT_LE(most, TestBike::kTravel);
    EXPECT_NEAR(bike.front->compression(), 0.15f, 0.01f);
    // The chassis never reached the ground.
    EXPECT_TRUE(w.contactEvents().empty());
}

TEST(Wheels, HardLandingBottomsOutWithoutSinking) {
    World w;
    flat(w);
    TestBike bike(w, {0, 6, 0});
    float lowest = 10;
    for (int i = 0; i < 150; ++i) {
        w.step(kStep);
        lowest = std::min(lowest, bike.body->position().y);
    }
    // Hub at the top of its travel: the body origin no lower than one radius up (and a little).
    EXPECT_GT(lowest, TestBike::kRadius - 0.1f);
    EXPECT_NEAR(bike.body->position().y, 0.5f, 0.02f);
}

TEST(Wheels, InTheAirTheWheelHangsAndSpinsFreely) {
    World w;
    TestBike bike(w, {0, 10, 0});
    bike.body->setUseGravity(false);
    bike.rear->motorTorque = 300;
    run(w, 5);
    EXPECT_FALSE(bike.rear->isGrounded());
    EXPECT_EQ(bike.rear->compression(), 0.f);
    Vec3 pos;
    Quat rot;
    bike.rear->getWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, 10 - TestBike::kTravel, 1e-4f);
    EXPECT_NEAR(pos.x, -0.7f, 1e-4f);
    EXPECT_GT(bike.rear->spinSpeed(), 1.f);
    run(w, 200);
    EXPECT_EQ(bike.rear->spinSpeed(), Wheel::kMaxSpin);
    // The body is not pushed by a wheel in the air.
    EXPECT_NEAR(bike.body->velocity().magnitude(), 0, 1e-4f);
    bike.rear->motorTorque = 0;
    bike.rear->brakeTorque = 1000;
    run(w, 20);
    EXPECT_EQ(bike.rear->spinSpeed(), 0.f);
}

TEST(Wheels, WorldPoseCarriesTheSpinAngle) {
    World w;
    flat(w);
    TestBike bike(w, {0, 0.5f, 0});
    bike.torque(100);
    run(w, 37);
    float angle = bike.front->spinAngle();
    EXPECT_GT(angle, 0.f);
    EXPECT_LT(angle, 360.f);
    Vec3 pos;
    Quat rot;
    bike.front->getWorldPose(pos, rot);
    Quat expected = bike.body->rotation() * Quat::angleAxis(angle, Vec3::right());
    EXPECT_GT(std::fabs(Quat::dot(rot, expected)), 0.99999f);
    // Rolling forward the top of the wheel moves ahead: a point on top turns towards the
    // bike's forward axis.
    EXPECT_NEAR(pos.y, TestBike::kRadius, 0.02f);
    Vec3 top = bike.body->rotation().inverse() * (rot * Vec3::up());
    EXPECT_NEAR(top.z, std::sin(angle * kDeg2Rad), 1e-4f);
}

TEST(Wheels, TheRimMeetsAnEdgeAheadOfTheHubAndRollsOverIt) {
    World w;
    // A 10 cm step up at x = 10.
    strip(w, {{-20, 0}, {10, 0}, {10, 0.1f}, {80, 0.1f}});
    TestBike bike(w, {9.1f, 0.5f, 0});  // front hub 0.2 m before the face, its rim over it
    bike.brake(TestBike::kMass * 2200);
    run(w, 30);
    WheelGroundHit hit;
    ASSERT_TRUE(bike.front->getGroundHit(hit));
    // On the step's edge, not on the ground under the hub.
    EXPECT_NEAR(hit.point.y, 0.1f, 0.01f);
    EXPECT_NEAR(hit.point.x, 10.f, 0.01f);
    EXPECT_LT(Vec3::dot(hit.forwardDir, Vec3::up()), 0.9f);
    EXPECT_GT(hit.forwardDir.y, 0.3f);  // the tyre pushes up the edge
    // Walking pace over the step: it climbs and rides on.
    bike.brake(0);
    bike.torque(120);
    float lowest = 0, highest = 0;
    for (int i = 0; i < 200; ++i) {
        capSpeed(bike.body, 2);
        w.step(kStep);
        lowest = std::min(lowest, pitch(bike.body));
        highest = std::max(highest, pitch(bike.body));
    }
    EXPECT_GT(bike.body->position().x, 14.f);
    EXPECT_NEAR(bike.body->position().y, 0.6f, 0.03f);
    EXPECT_GT(lowest, -25.f);
    EXPECT_LT(highest, 25.f);
    EXPECT_TRUE(w.contactEvents().empty());  // the chassis never touched the step
}

// How deep a tyre of the test bike's radius around `hub` reaches into the face rising from `foot`
// to `top` (the solid to its right), measured while the hub is level with the face.
float depthIntoFace(Vec3 hub, Vec2 foot, Vec2 top) {
    if (hub.y < foot.y || hub.y > top.y) return -1;
    Vec2 along = {top.x - foot.x, top.y - foot.y};
    float length = std::hypot(along.x, along.y);
    // Distance of the hub from the face's line, on the open side.
    float outside = ((hub.y - foot.y) * along.x - (hub.x - foot.x) * along.y) / length;
    return TestBike::kRadius - outside;
}

// Driven flat out into a face too steep to climb, or falling into a pit beside its far wall, the
// front tyre stops at the face instead of passing into it, and the chassis stays behind it.
TEST(Wheels, ATyreDrivenIntoASteepWallStaysOutsideIt) {
    struct Case {
        float angle;  // of the face, from level ground
        float speed;  // m/s, held until the wall
        bool pit;     // falling into a pit 1.5 m short of its far wall, else ridden into the face
    };
    for (Case c : {Case{90, 4, false}, Case{90, 10, false}, Case{80, 10, false},
                   Case{75, 10, false}, Case{90, 6, true}, Case{80, 8, true}}) {
        SCOPED_TRACE(::testing::Message() << c.angle << " degrees at " << c.speed << " m/s"
                                          << (c.pit ? " in a pit" : ""));
        World w;
        const float foot = 10, top = 3;
        const float run = top / std::tan(c.angle * kDeg2Rad);
        std::vector<Vec2> outline = {{-20, 0}, {foot, 0}, {foot + run, top}, {80, top}};
        if (c.pit)
            outline = {{-20, top}, {foot - 6, top},   {foot - 6, 0},
                       {foot, 0},  {foot + run, top}, {80, top}};
        strip(w, outline);
        TestBike bike(w, c.pit ? Vec3{foot - 2.2f, 1.5f, 0} : Vec3{0, 0.5f, 0});
        if (c.pit) bike.body->setVelocity({c.speed, 0, 0});
        bike.torque(400);
        float deepest = -1;
        for (int i = 0; i < 300; ++i) {
            capSpeed(bike.body, c.speed);
            w.step(kStep);
            Vec3 hub;
            Quat spin;
            bike.front->getWorldPose(hub, spin);
            deepest = std::max(deepest, depthIntoFace(hub, {foot, 0}, {foot + run, top}));
        }
        EXPECT_LT(deepest, TestBike::kRadius / 4);
        // Still at the foot of the face, not through it or over it.
        EXPECT_LT(bike.body->position().x, foot);
        EXPECT_LT(bike.body->position().y, 1.f);
    }
}

// A face the suspension can climb is still ridden up.
TEST(Wheels, ASlopeTheSuspensionCanClimbIsStillRiddenUp) {
    for (float angle : {30.f, 45.f}) {
        SCOPED_TRACE(angle);
        World w;
        const float run = 3 / std::tan(angle * kDeg2Rad);
        strip(w, {{-20, 0}, {10, 0}, {10 + run, 3}, {80, 3}});
        TestBike bike(w, {0, 0.5f, 0});
        bike.torque(400);
        for (int i = 0; i < 400; ++i) {
            capSpeed(bike.body, 8);
            w.step(kStep);
        }
        EXPECT_GT(bike.body->position().x, 20.f);
        EXPECT_NEAR(bike.body->position().y, 3.5f, 0.05f);
    }
}

TEST(Wheels, SidewaysGripHoldsTheBikeOnItsLine) {
    World w;
    flat(w);
    TestBike bike(w, {0, 0.5f, 0});
    bike.body->setConstraints(RigidbodyConstraints::FreezeRotationY |
                              RigidbodyConstraints::FreezeRotationZ);
    run(w, 50);
    bike.body->setVelocity({0, 0, 2});
    run(w, 25);
    EXPECT_LT(std::fabs(bike.body->velocity().z), 0.05f);
}

}  // namespace
}  // namespace eng::physics::testing
