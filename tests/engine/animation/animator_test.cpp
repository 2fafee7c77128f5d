// The animator stand-in on a small rig loaded from a scene file: parameters, pose blends,
// trigger moves, the IK pass with its handler hook, two-bone IK and look-at.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/animation/animator.h"
#include "engine/animation/two_bone_ik.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/scene/scene_builder.h"

namespace {

using eng::AvatarIKGoal;
using eng::Quat;
using eng::Vec3;

constexpr const char* kRig = R"({"objects": [{
  "name": "Rider",
  "components": [{"type": "Animator", "ikPass": true, "blendTime": 0.2,
    "head": "Spine/Head",
    "rightHand": {"upper": "Spine/ArmR", "lower": "Spine/ArmR/ForeArmR",
                  "end": "Spine/ArmR/ForeArmR/HandR"},
    "blends": [{"parameter": "posex", "bone": "Spine", "rotationAtMax": [30, 0, 0],
                "rotationAtMin": [-20, 0, 0]},
               {"parameter": "posey", "bone": "Spine", "positionAtMax": [0, 0, 0.1]}],
    "moves": [{"trigger": "FootDown", "bone": "LegL", "rotation": [0, 0, -40],
               "fadeIn": 0.2, "hold": 0.5, "fadeOut": 0.3}]},
    {"type": "IkCounter"}],
  "children": [
    {"name": "Spine", "position": [0, 1, 0], "children": [
      {"name": "Head", "position": [0, 0.6, 0]},
      {"name": "ArmR", "position": [0.2, 0.4, 0], "children": [
        {"name": "ForeArmR", "position": [0, -0.3, 0], "children": [
          {"name": "HandR", "position": [0, -0.3, 0]}]}]}]},
    {"name": "LegL", "position": [-0.1, 0, 0]}]}]})";

// Counts the IK passes it hears and optionally sets a goal in them.
class IkCounter : public eng::Behaviour, public eng::AnimatorIKHandler {
    TB_COMPONENT(IkCounter, eng::Behaviour)
  public:
    int calls = 0;
    bool setGoal = false;
    Vec3 goal;
    void onAnimatorIK(int layer) override {
        ++calls;
        // A goal set here is used by the same frame's IK pass, so the hand arrives without a frame
        // of delay.
        if (setGoal) {
            auto* a = getComponent<eng::Animator>();
            a->SetIKPosition(AvatarIKGoal::RightHand, goal);
            a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
        }
    }
};
// Registration lets the rig name this class as a component type.
TB_REGISTER(IkCounter)

float angleBetween(Quat a, Quat b) {
    // The angle is in degrees, as the limits and expected turns below are.
    return Quat::angle(a, b);
}
void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Builds the rig afresh for each test and hands it to an engine stepped in 0.05 s frames.
class AnimatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::setEcho(false);
        eng::Log::clear();
        eng::SceneBuilder builder(engine, "rig.json", nullptr);
        auto roots = builder.buildScene(eng::Json::parse(kRig));
        builder.release();
        ASSERT_EQ(roots.size(), 1u);
        // The engine must adopt the root before ticks reach its components.
        engine.adopt(roots[0]);
        rider = roots[0];
        anim = rider->getComponent<eng::Animator>();
        counter = rider->getComponent<IkCounter>();
        ASSERT_NE(anim, nullptr);
        // Offsets and IK are measured from this rest pose, so it must be captured before a test
        // sets a parameter or goal. It also counts as one IK call, which is why the handler test
        // compares with an earlier count.
        frame();  // first frame: the rest pose is captured
    }
    void TearDown() override {
        engine.destroyAll();
        // The time scale is static, so a test that fails while paused must not leave later tests
        // frozen.
        eng::Time::setTimeScale(1);
        eng::Log::setEcho(true);
    }
    void frame(int n = 1, double dt = 0.05) {
        for (int i = 0; i < n; ++i) engine.tick(dt);
    }
    // The path is relative to the rider and must exist, since the result of find is dereferenced
    // unchecked.
    eng::Transform& bone(const char* path) { return *rider->transform().find(path); }

    eng::Engine engine;
    eng::Object* rider = nullptr;
    eng::Animator* anim = nullptr;
    IkCounter* counter = nullptr;
};

TEST_F(AnimatorTest, ParametersAndTriggers) {
    EXPECT_EQ(anim->GetFloat("posex"), 0);  // unknown reads 0
    anim->SetFloat("posex", -0.75f);
    EXPECT_EQ(anim->GetFloat("posex"), -0.75f);
    // A trigger is consumed by a move that listens for it; without one it stays set until it is
    // reset.
    anim->SetTrigger("Wave");  // no move listens: it stays set
    frame(3);
    EXPECT_TRUE(anim->IsTriggerSet("Wave"));
    anim->ResetTrigger("Wave");
    EXPECT_FALSE(anim->IsTriggerSet("Wave"));
    EXPECT_FALSE(eng::Log::contains("no bone"));  // every path of the rig resolved
}

// One blend check: the parameter values, the frames to wait, and the spine pose expected then.
struct BlendCase {
    float posex, posey;
    int frames;  // of 0.05 s; the blend follows at 1 unit per 0.2 s
    Vec3 spineEuler;
    float spineZ;
};

TEST_F(AnimatorTest, BlendsEaseBoneOffsetsTowardsTheParameter) {
    // The blend moves 0.05 / 0.2 = 0.25 units a frame, so one frame towards 1 gives 0.25 * 30 =
    // 7.5 degrees. Negative values scale the low pose: -0.5 gives half of -20, or -10 degrees.
    const BlendCase cases[] = {
        {1, 0, 1, {7.5f, 0, 0}, 0},      // a quarter of the way after 0.05 s
        {1, 0, 4, {30, 0, 0}, 0},        // there after 0.2 s
        {1, 0, 20, {30, 0, 0}, 0},       // and no further
        {-0.5f, 0, 20, {-10, 0, 0}, 0},  // half of the low pose
        {0, 1, 20, {0, 0, 0}, 0.1f},     // throttle moves the spine forward
        {2, 0, 40, {30, 0, 0}, 0},       // beyond max holds the max pose
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.posex << " " << c.posey << " " << c.frames);
        anim->SetFloat("posex", 0);
        anim->SetFloat("posey", 0);
        // A full second at zero brings the spine back to rest, so the cases do not depend on their
        // order.
        frame(20);
        anim->SetFloat("posex", c.posex);
        anim->SetFloat("posey", c.posey);
        frame(c.frames);
        EXPECT_LT(angleBetween(bone("Spine").localRotation(), Quat::euler(c.spineEuler)), 0.01f);
        expectNear(bone("Spine").localPosition(), {0, 1, c.spineZ});
    }
}

TEST_F(AnimatorTest, RunsAfterTheFrameUpdatesInGameTime) {
    anim->SetFloat("posex", 1);
    eng::Time::setTimeScale(0);
    frame(10);
    EXPECT_LT(angleBetween(bone("Spine").localRotation(), Quat{}), 1e-3f);  // paused: frozen
    eng::Time::setTimeScale(1);
    frame(1);
    // One frame after the pause gives exactly the first quarter, 7.5 degrees, so the ten paused
    // frames were not saved up and applied late.
    EXPECT_LT(angleBetween(bone("Spine").localRotation(), Quat::euler(7.5f, 0, 0)), 0.01f);
}

TEST_F(AnimatorTest, TriggerStartsATimedMoveOnceItIsFree) {
    auto legZ = [&] {
        float z = bone("LegL").localEulerAngles().z;
        // Folds the angle into a signed range, so that 320 degrees reads as -40 and compares
        // directly with the rotation in the rig.
        return z > 180 ? z - 360 : z;
    };
    anim->SetTrigger("FootDown");
    // The starting evaluation is t = 0, so n further frames put the move at n * 0.05 s. It fades
    // in until 0.2 s, holds until 0.7 s and fades out until 1.0 s.
    frame();  // starts at t = 0 in this evaluation
    EXPECT_FALSE(anim->IsTriggerSet("FootDown"));
    EXPECT_TRUE(anim->IsPlaying("FootDown"));
    EXPECT_NEAR(legZ(), 0, 1e-3);
    frame(2);  // 0.1 s: half faded in
    EXPECT_NEAR(legZ(), -20, 1e-2);
    frame(4);  // 0.3 s: held
    EXPECT_NEAR(legZ(), -40, 1e-2);
    anim->SetTrigger("FootDown");  // fired again while playing: waits
    frame(6);                      // 0.6 s
    // Still inside the hold: the second trigger neither restarts the move nor is lost.
    EXPECT_NEAR(legZ(), -40, 1e-2);
    EXPECT_TRUE(anim->IsTriggerSet("FootDown"));
    // 0.15 s into the 0.3 s fade-out leaves half of -40 degrees.
    frame(5);  // 0.85 s: half faded out
    EXPECT_NEAR(legZ(), -20, 1e-2);
    frame(3);  // 1.0 s: over
    EXPECT_NEAR(legZ(), 0, 1e-3);
    // The frame that ends the move does not consume the waiting trigger; the next evaluation does.
    EXPECT_TRUE(anim->IsTriggerSet("FootDown"));
    frame();  // the waiting trigger starts it again
    EXPECT_TRUE(anim->IsPlaying("FootDown"));
    EXPECT_FALSE(anim->IsTriggerSet("FootDown"));
    // 1.5 s outlasts the second run of the 1 s move, and no trigger is left to start a third.
    frame(30);
    EXPECT_FALSE(anim->IsPlaying("FootDown"));
    EXPECT_NEAR(legZ(), 0, 1e-3);
}

// One reach: a world-space goal for the right hand, its weight, and the resulting world position.
struct ReachCase {
    const char* what;
    Vec3 goal;
    float weight;
    Vec3 hand;  // where the hand ends up
};

TEST_F(AnimatorTest, TwoBoneIKReachesTheWeightedGoalAndKeepsBoneLengths) {
    const Vec3 shoulder{0.2f, 1.4f, 0};
    const Vec3 restHand{0.2f, 0.8f, 0};
    // Out of reach, the arm stretches straight towards the goal and stops at 0.2 + 0.6 = 0.8. Half
    // weight aims at the midpoint between the rest hand (0.2, 0.8, 0) and the goal (0.5, 1.2,
    // 0.1), which is (0.35, 1.0, 0.05). The cases follow one another without a reset, so they also
    // show that the weighting starts from the rest hand, not from where the last case left it.
    const ReachCase cases[] = {
        {"in front", {0.2f, 0.9f, 0.2f}, 1, {0.2f, 0.9f, 0.2f}},
        {"up and out", {0.5f, 1.2f, 0.1f}, 1, {0.5f, 1.2f, 0.1f}},
        {"close to the shoulder", {0.25f, 1.4f, 0.1f}, 1, {0.25f, 1.4f, 0.1f}},
        {"out of reach", {1.7f, 1.4f, 0}, 1, {0.8f, 1.4f, 0}},
        {"half weight", {0.5f, 1.2f, 0.1f}, 0.5f, {0.35f, 1.0f, 0.05f}},
        {"no weight", {0.5f, 1.2f, 0.1f}, 0, restHand},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.what);
        anim->SetIKPosition(AvatarIKGoal::RightHand, c.goal);
        anim->SetIKPositionWeight(AvatarIKGoal::RightHand, c.weight);
        frame();
        const Vec3 a = bone("Spine/ArmR").position();
        const Vec3 b = bone("Spine/ArmR/ForeArmR").position();
        const Vec3 h = bone("Spine/ArmR/ForeArmR/HandR").position();
        expectNear(a, shoulder);
        expectNear(h, c.hand);
        // The solver may turn the bones but not stretch them, so both must keep their 0.3 length
        // even when the goal is too far or very close.
        EXPECT_NEAR((b - a).magnitude(), 0.3f, 1e-4);
        EXPECT_NEAR((h - b).magnitude(), 0.3f, 1e-4);
    }
}

TEST_F(AnimatorTest, IKDoesNotPileUpOverFrames) {
    const Quat restArm = bone("Spine/ArmR").localRotation();
    anim->SetIKPosition(AvatarIKGoal::RightHand, {0.5f, 1.2f, 0.1f});
    anim->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
    anim->SetIKRotation(AvatarIKGoal::RightHand, Quat::euler(0, 90, 30));
    anim->SetIKRotationWeight(AvatarIKGoal::RightHand, 1);
    // Ten frames with an unchanged goal would show a drift if a solve began from the previous
    // frame's result.
    frame(10);
    expectNear(bone("Spine/ArmR/ForeArmR/HandR").position(), {0.5f, 1.2f, 0.1f});
    EXPECT_LT(angleBetween(bone("Spine/ArmR/ForeArmR/HandR").rotation(), Quat::euler(0, 90, 30)),
              0.05f);
    anim->SetIKPositionWeight(AvatarIKGoal::RightHand, 0);
    anim->SetIKRotationWeight(AvatarIKGoal::RightHand, 0);
    frame();
    // Compared exactly: with the weights at zero the arm takes its stored rest rotation again,
    // with no rounding left over from the solves.
    EXPECT_EQ(bone("Spine/ArmR").localRotation(), restArm);
    expectNear(bone("Spine/ArmR/ForeArmR/HandR").position(), {0.2f, 0.8f, 0});
}

TEST_F(AnimatorTest, LookAtTurnsTheHeadWithinItsLimit) {
    // The head rests at (0, 1.6, 0), so the offset to the target is (2, 0, 2).
    anim->SetLookAtPosition({2, 1.6f, 2});  // 45 degrees to the right, level
    anim->SetLookAtWeight(1);
    frame();
    const Vec3 fwd = bone("Spine/Head").forward();
    expectNear(fwd, Vec3{1, 0, 1}.normalized(), 1e-3f);
    anim->SetLookAtWeight(0.5f);
    frame();
    // The head's rest rotation is the identity, so its angle from the identity is the turn itself:
    // half of 45 degrees.
    EXPECT_NEAR(angleBetween(bone("Spine/Head").rotation(), Quat{}), 22.5f, 0.05f);
    anim->SetLookAtPosition({0, 1.6f, -5});  // straight behind: turns only as far as the limit
    anim->SetLookAtWeight(1);
    frame();
    EXPECT_NEAR(angleBetween(bone("Spine/Head").rotation(), Quat{}), anim->lookAtLimit, 0.05f);
}

TEST_F(AnimatorTest, HandlersAreCalledInTheIKPassOnly) {
    // The setup frame has already called the handler, so the checks count from here.
    const int before = counter->calls;
    frame(3);
    EXPECT_EQ(counter->calls, before + 3);
    // A disabled component is passed over, though the animator keeps running its pass.
    counter->setEnabled(false);
    frame(2);
    EXPECT_EQ(counter->calls, before + 3);
    counter->setEnabled(true);
    counter->setGoal = true;
    counter->goal = {0.5f, 1.2f, 0.1f};
    anim->ikPass = false;  // no pass: no call and no goal applied
    frame(2);
    EXPECT_EQ(counter->calls, before + 3);
    // The hand at rest shows that the goal was not set, since the handler that sets it was not
    // called.
    expectNear(bone("Spine/ArmR/ForeArmR/HandR").position(), {0.2f, 0.8f, 0});
    anim->ikPass = true;
    frame();
    // One frame with the pass back on adds one call; the disabled and pass-off frames added none.
    EXPECT_EQ(counter->calls, before + 4);
    expectNear(bone("Spine/ArmR/ForeArmR/HandR").position(), {0.5f, 1.2f, 0.1f});
}

TEST_F(AnimatorTest, WeightsAreHeldWithinZeroAndOne) {
    // The rig describes bones for the right hand alone, so a weight on the left foot also sets up
    // the report checked at the end.
    anim->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 3);
    anim->SetIKRotationWeight(AvatarIKGoal::LeftFoot, -1);
    anim->SetLookAtWeight(7);
    EXPECT_EQ(anim->GetIKPositionWeight(AvatarIKGoal::LeftFoot), 1);
    EXPECT_EQ(anim->GetIKRotationWeight(AvatarIKGoal::LeftFoot), 0);
    EXPECT_EQ(anim->GetLookAtWeight(), 1);
    frame();  // a weighted goal on a limb without bones is reported, not a crash
    EXPECT_TRUE(eng::Log::contains("limb has no bones"));
}

TEST(AnimatorFile, UnknownBoneIsReportedOnce) {
    eng::Log::setEcho(false);
    // Cleared before the build, so the count covers loading as well as the frames.
    eng::Log::clear();
    eng::Engine engine;
    eng::SceneBuilder builder(engine, "bad.json", nullptr);
    auto roots = builder.buildScene(eng::Json::parse(R"({"objects": [{"name": "R",
        "components": [{"type": "Animator", "blends": [{"parameter": "p", "bone": "Nope"}]}]}]})"));
    builder.release();
    engine.adopt(roots[0]);
    // A parameter away from zero gives the blend something to apply on each of the five frames,
    // and so five chances to repeat the report.
    roots[0]->getComponent<eng::Animator>()->SetFloat("p", 1);
    for (int i = 0; i < 5; ++i) engine.tick(0.05);
    int lines = 0;
    // Adds 1 for a matching entry and 0 otherwise.
    for (auto& e : eng::Log::entries()) lines += e.text.find("no bone 'Nope'") != std::string::npos;
    EXPECT_EQ(lines, 1);
    engine.destroyAll();
    eng::Log::setEcho(true);
}

}  // namespace
