// The bike's drive step, ridden through the engine and the physics on flat ground.
#include <algorithm>
#include <cmath>
#include <functional>

#include "audio/sound_controller.h"
#include "bike_fixture.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace game::testing {
namespace {

// Runs right after the bike's own physics step (it is added later), before the simulation.
class AfterBikeStep : public eng::Behaviour {
    TB_COMPONENT(AfterBikeStep, eng::Behaviour)
  public:
    std::function<void()> onStep;
    void fixedUpdate() override {
        if (onStep) onStep();
    }
};
TB_REGISTER(AfterBikeStep)

float signedPitch(const eng::Transform& t) {
    float x = t.localEulerAngles().x;
    return x > 180 ? x - 360 : x;
}

AfterBikeStep* probe(RideWorld& w) {
    return w.bike()->gameObject().addComponent<AfterBikeStep>();
}

TEST(BikeDriving, IdleBikeIgnoresThrottleUntilTheGameStarts) {
    RideWorld w;
    w.loadFlat();
    bikeController* b = w.bike();
    ASSERT_NE(b, nullptr);
    w.seconds(1);  // settle on the suspension
    const eng::Vec3 rest = b->transform().position();
    w.throttle(1);
    w.seconds(2);
    EXPECT_EQ(b->playerState, PlayerStates::Idle);
    EXPECT_NEAR(b->transform().position().x, rest.x, 0.01f);
    EXPECT_EQ(w.wheel(1)->motorTorque(), 0.f);

    w.startGame();
    EXPECT_EQ(b->playerState, PlayerStates::Alive);
    w.steps(1);
    EXPECT_FLOAT_EQ(w.wheel(0)->motorTorque(), b->SpeedMultipler * b->ForwardSpeed);
    EXPECT_FLOAT_EQ(w.wheel(1)->motorTorque(), b->SpeedMultipler * b->ForwardSpeed);
    w.seconds(1);
    EXPECT_GT(b->transform().position().x, rest.x + 1.f);
}

TEST(BikeDriving, FullThrottleOnFlatGroundSettlesAtTopSpeed) {
    RideWorld w;
    w.loadFlat();
    bikeController* b = w.bike();
    w.seconds(0.5);
    w.startGame();
    w.throttle(1);
    w.seconds(2);
    const float early = w.body()->velocity().x;
    EXPECT_GT(early, 5.f);            // pulls away
    EXPECT_LT(early, b->MaxMoveVel);  // ... but is not at the cap at once
    float lowest = 1e9f, highest = 0;
    for (int i = 0; i < 200; ++i) {
        w.steps(1);
        if (i < 150) continue;  // 5 s in
        lowest = std::min(lowest, w.body()->velocity().x);
        highest = std::max(highest, w.body()->velocity().x);
    }
    EXPECT_GT(lowest, b->MaxMoveVel - 0.3f);
    EXPECT_LT(highest, b->MaxMoveVel + 0.3f);
    EXPECT_NEAR(signedPitch(b->transform()), 0.f, 3.f);  // still on both wheels
}

TEST(BikeDriving, ReleasedThrottleBrakesOnTheGroundAndKeepsTheTorqueInTheAir) {
    RideWorld w;
    w.loadFlat();
    bikeController* b = w.bike();
    eng::Rigidbody* rb = w.body();
    w.seconds(0.5);
    w.startGame();
    w.throttle(1);
    w.seconds(1);
    const float drive = b->SpeedMultipler * b->ForwardSpeed;

    // Lift the bike clear of the ground and let go of the throttle in the air.
    rb->position(rb->position() + eng::Vec3(0, 2.5f, 0));
    w.steps(1);
    ASSERT_FALSE(w.wheel(0)->isGrounded());
    w.throttle(0);
    w.steps(5);
    EXPECT_FLOAT_EQ(w.wheel(0)->motorTorque(), drive);
    EXPECT_FLOAT_EQ(w.wheel(1)->motorTorque(), drive);
    EXPECT_EQ(w.wheel(0)->brakeTorque(), 0.f);

    int guard = 0;
    while (!w.wheel(0)->isGrounded() && guard++ < 200) w.steps(1);
    ASSERT_TRUE(w.wheel(0)->isGrounded());
    w.steps(1);  // the next drive step sees the grounded front wheel
    EXPECT_EQ(w.wheel(0)->motorTorque(), 0.f);
    EXPECT_EQ(w.wheel(1)->motorTorque(), 0.f);
    EXPECT_FLOAT_EQ(w.wheel(0)->brakeTorque(), rb->mass() * 2200);
    EXPECT_FLOAT_EQ(w.wheel(1)->brakeTorque(), rb->mass() * 1200);
    w.seconds(2);
    EXPECT_LT(rb->velocity().magnitude(), 0.2f);  // the brakes stop it
}

float rearArmAngle(const bikeController& b) {
    float x = b.RearSuspensionTrans->localEulerAngles().x;
    return x > 180 ? x - 360 : x;
}

// The rider follows the input and the engine note the throttle; the fork and the swing arm
// follow the wheels; below walking pace the visuals hold still and the rider puts a foot down.
TEST(BikeDriving, RiderSuspensionAndEngineFollowTheRide) {
    RideWorld w;
    w.loadFlat(R"({"template": "sounds/SoundController"})", {0, 1.5f, 0});
    bikeController* b = w.bike();
    eng::AudioSource* engine = SoundController::engineSound();
    ASSERT_NE(engine, nullptr);
    w.startGame();
    w.throttle(1);
    w.lean(1);
    w.steps(1);
    EXPECT_EQ(b->CharAnimator->GetFloat("posex"), 1.f);
    EXPECT_EQ(b->CharAnimator->GetFloat("posey"), 1.f);
    EXPECT_FLOAT_EQ(engine->pitch(), 1.2f);
    w.lean(0);

    // Dropped from 1.5 m while pulling away: the landing compresses both ends, then they settle.
    const eng::Vec3 top = b->teleScopeSuspensionRange[0], bottom = b->teleScopeSuspensionRange[1];
    float forkHighest = -1e9f, armHighest = -1e9f;
    for (int i = 0; i < 100; ++i) {
        w.steps(1);
        if (w.body()->velocity().magnitude() < 1) continue;
        forkHighest = std::max(forkHighest, b->FrontSuspensionTrans->localPosition().y);
        armHighest = std::max(armHighest, rearArmAngle(*b));
        // Always between its two ends, on the line that joins them.
        const eng::Vec3 fork = b->FrontSuspensionTrans->localPosition();
        ASSERT_LE(fork.y, top.y + 1e-5f);
        ASSERT_GE(fork.y, bottom.y - 1e-5f);
        ASSERT_NEAR(fork.z, top.z, 1e-5f);
        ASSERT_GE(rearArmAngle(*b), -8.39f - 1e-3f);
        ASSERT_LE(rearArmAngle(*b), -2.f + 1e-3f);
    }
    const float forkRest = b->FrontSuspensionTrans->localPosition().y, armRest = rearArmAngle(*b);
    // Compressed at the landing by a travel the eye can see, extended again at rest.
    EXPECT_GT(forkHighest - forkRest, 0.05f);
    EXPECT_GT(armHighest - armRest, 1.f);
    // The wheel models turn with their wheels (as the drive step leaves them).
    float front = 0, rear = 0;
    AfterBikeStep* after = probe(w);
    after->onStep = [&] {
        eng::Vec3 p;
        eng::Quat q;
        w.wheel(0)->GetWorldPose(p, q);
        front = std::fabs(eng::Quat::dot(b->WheelMesh[0]->rotation(), q));
        w.wheel(1)->GetWorldPose(p, q);
        rear = std::fabs(eng::Quat::dot(b->WheelMesh[1]->rotation(), q));
    };
    w.steps(1);
    EXPECT_GT(front, 0.9999f);
    EXPECT_GT(rear, 0.9999f);
    after->onStep = nullptr;

    // Let go: the brakes stop the bike; below 1 m/s the visuals no longer move.
    w.throttle(0);
    w.steps(1);
    EXPECT_FLOAT_EQ(engine->pitch(), 1.f);
    int guard = 0;
    while (w.body()->velocity().magnitude() >= 1 && guard++ < 200) w.steps(1);
    w.steps(1);
    b->FrontSuspensionTrans->setLocalPosition(top);
    w.steps(20);
    EXPECT_EQ(b->FrontSuspensionTrans->localPosition(), top);
    EXPECT_TRUE(b->CharAnimator->IsPlaying("FootDown"));
}

struct LeanCase {
    const char* name;
    float lean;
    float height;   // where the bike starts
    float perStep;  // degrees of pitch the lean adds each step in the air
};

class BikeLean : public ::testing::TestWithParam<LeanCase> {};

TEST_P(BikeLean, TurnsTheBikeOnlyWhileTheRearWheelIsOffTheGround) {
    const LeanCase& c = GetParam();
    RideWorld w;
    w.loadFlat("", {0, c.height, 0});
    bikeController* b = w.bike();
    w.startGame();
    w.seconds(1);  // on the ground: settled under the down force
    const float start = signedPitch(b->transform());
    w.lean(c.lean);
    w.steps(10);
    if (c.perStep == 0) {
        EXPECT_NEAR(signedPitch(b->transform()), start, 0.2f);
        return;
    }
    // Each step adds the lean, then eases 2 % of the way back towards upright.
    float expected = start;
    for (int i = 0; i < 10; ++i) expected = (expected + c.perStep) * (1 - float(kStep));
    EXPECT_NEAR(signedPitch(b->transform()), expected, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Cases, BikeLean,
                         ::testing::Values(LeanCase{"BackInTheAir", -1, 30, -2},
                                           LeanCase{"ForwardInTheAir", 1, 30, 1},
                                           LeanCase{"BackOnTheGround", -1, 0.05f, 0},
                                           LeanCase{"ForwardOnTheGround", 1, 0.05f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BikeDriving, StuckPushComesAfterMoreThanThreeTenthsOfCrawlingInAll) {
    RideWorld w;
    w.loadFlat();
    bikeController* b = w.bike();
    b->ForwardSpeed = 0;  // the throttle alone moves nothing: only the push can
    w.seconds(0.5);
    w.startGame();
    w.throttle(1);
    w.steps(10);
    EXPECT_NEAR(b->stuckTime, 0.2f, 1e-4f);
    w.throttle(0);  // a pause does not reset the crawl time
    w.steps(5);
    EXPECT_NEAR(b->stuckTime, 0.2f, 1e-4f);
    w.throttle(1);
    w.steps(4);
    EXPECT_NEAR(b->stuckTime, 0.28f, 1e-4f);
    EXPECT_LT(w.body()->velocity().x, 0.1f);
    w.steps(2);  // past 0.3 s: one push of forward * 3 * 15000 N for one step
    EXPECT_LT(b->stuckTime, 0.03f);
    const float kick = b->SpeedMultipler * 15000.f * float(kStep) / w.body()->mass();
    EXPECT_NEAR(w.body()->velocity().x, kick, 0.35f * kick);
}

struct CapCase {
    const char* name;
    eng::Vec3 before;
    eng::Vec3 after;  // MaxMoveVel 12, MaxRearMoveVel 4, MaxHeightVelocity 7
};

class BikeSpeedCaps : public ::testing::TestWithParam<CapCase> {};

TEST_P(BikeSpeedCaps, WorkOnTheVelocitySampledAtTheStartOfTheStep) {
    const CapCase& c = GetParam();
    RideWorld w;
    w.loadFlat("", {0, 30, 0});
    bikeController* b = w.bike();
    ASSERT_EQ(b->MaxMoveVel, 12.f);
    ASSERT_EQ(b->MaxRearMoveVel, 4.f);
    ASSERT_EQ(b->MaxHeightVelocity, 7.f);
    w.startGame();
    w.steps(1);
    eng::Vec3 seen{};
    probe(w)->onStep = [&] { seen = w.body()->velocity(); };
    w.body()->velocity(c.before);
    w.steps(1);
    EXPECT_FLOAT_EQ(seen.x, c.after.x);
    EXPECT_FLOAT_EQ(seen.y, c.after.y);
    EXPECT_EQ(seen.z, 0.f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BikeSpeedCaps,
    ::testing::Values(CapCase{"Forward", {20, 0, 0}, {12, 0, 0}},
                      CapCase{"Backward", {-10, 0, 0}, {-4, 0, 0}},
                      CapCase{"Up", {5, 15, 0}, {5, 7, 0}},
                      // The upward cap writes the sampled x back over the capped one.
                      CapCase{"ForwardAndUp", {20, 15, 0}, {20, 7, 0}},
                      CapCase{"BackwardAndUp", {-10, 15, 0}, {-10, 7, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BikeDriving, StaysInThePlaneWhateverPushesIt) {
    RideWorld w;
    w.loadFlat(R"({"name": "Bump", "components": [{"type": "BoxCollider", "size": [1, 0.3, 4]}],
                  "position": [12, 0.1, 0.6], "rotation": [0, 30, 8]})");
    bikeController* b = w.bike();
    w.seconds(0.5);
    w.startGame();
    w.throttle(1);
    int step = 0;
    probe(w)->onStep = [&] {
        // Sideways shoves and a sideways twist from outside, every step.
        w.body()->AddForce({0, 0, (step++ % 2 ? 1.f : -0.5f) * 40000.f});
        w.body()->AddTorque({3000, 2000, 0});  // roll and yaw
    };
    for (int i = 0; i < 250; ++i) {
        w.steps(1);
        ASSERT_EQ(b->transform().position().z, 0.f) << "step " << i;
    }
    EXPECT_GT(b->transform().position().x, 20.f);
}

struct FlipCase {
    const char* name;
    eng::Vec3 euler;
    float height;
    bool flipped;
};

class BikeFlip : public ::testing::TestWithParam<FlipCase> {};

TEST_P(BikeFlip, FlagFollowsTheForwardAxisAndClearsOnTheGround) {
    const FlipCase& c = GetParam();
    RideWorld w;
    w.loadFlat("", {0, c.height, 0});
    bikeController* b = w.bike();
    b->transform().setEulerAngles(c.euler);
    w.startGame();
    w.steps(3);
    EXPECT_EQ(BikeControllerProbe::flipped(*b), c.flipped)
        << "dot " << b->DotProduct << " grounded " << w.wheel(0)->isGrounded()
        << w.wheel(1)->isGrounded();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BikeFlip,
    ::testing::Values(FlipCase{"UprightInTheAir", {0, 90, 0}, 30, false},
                      FlipCase{"BackwardsInTheAir", {0, 270, 0}, 30, true},
                      FlipCase{"NoseDownInTheAir", {89, 90, 0}, 30, true},
                      // Facing back on its wheels: flipped for the step, cleared by the ground.
                      FlipCase{"BackwardsOnTheGround", {0, 270, 0}, 0.05f, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The real bike rolls off into a pit 4 m deep, lands short of its far wall and is driven on into
// it: neither tyre gets inside the wall (before, the front one went in to the bumper).
TEST(BikeDriving, AWheelDrivenIntoAPitWallStaysOutsideIt) {
    RideWorld w;
    const float wall = 26;
    w.load(R"({"objects": [
        {"name": "InputController", "components": [{"type": "InputController"}]},
        {"name": "StartSpawnPoint", "tag": "StartSpawnPoint", "position": [0, 0.05, 0]},
        {"name": "Ground", "components": [{"type": "TerrainCollider", "depth": 10,
            "outline": [[-30, 0], [20, 0], [20, -4], [26, -4], [26, 0], [200, 0]],
            "material": {"friction": 0.9}}]},
        {"template": "bikes/Bike0", "name": "Bike", "position": [17, 0.05, 0],
            "rotation": [0, 90, 0]}]})");
    w.seconds(0.5);
    w.startGame();
    w.throttle(1);
    float deepest = -1;
    for (int i = 0; i < 300; ++i) {
        w.steps(1);
        for (int k = 0; k < 2; ++k) {
            eng::Vec3 hub;
            eng::Quat spin;
            w.wheel(k)->GetWorldPose(hub, spin);
            if (hub.y < 0) deepest = std::max(deepest, hub.x + w.wheel(k)->radius() - wall);
        }
    }
    EXPECT_LT(deepest, 0.03f);
    EXPECT_LT(w.body()->position().y, -3.f);  // still in the pit, against the wall
}

}  // namespace
}  // namespace game::testing
