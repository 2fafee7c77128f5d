// The rider's hand and gaze through the animator's IK pass.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "riding/ik_control.h"

namespace game {
namespace {

using eng::AvatarIKGoal;
using eng::Vec3;

// Poses a small rider through the animator's IK pass and reads back weights and world positions
// after whole engine frames. SetUp builds an arm of three joints and a head, then puts the
// Animator and the IKControl on the same root object. A test sets the control's switch and
// targets, calls frame(), and looks at what the pass left behind. The grip and the look target are
// separate root objects, so moving them does not move the rider.
class PoseIKTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::setEcho(false);
        rider = eng::Object::create("Rider");
        eng::Object* arm = eng::Object::create("Arm", &rider->transform());
        arm->transform().setLocalPosition({0.2f, 1.4f, 0});
        eng::Object* fore = eng::Object::create("ForeArm", &arm->transform());
        fore->transform().setLocalPosition({0, -0.3f, 0});
        hand = eng::Object::create("Hand", &fore->transform());
        hand->transform().setLocalPosition({0, -0.3f, 0});
        head = eng::Object::create("Head", &rider->transform());
        head->transform().setLocalPosition({0, 1.7f, 0});

        anim = rider->addComponent<eng::Animator>();
        // IKControl does its work in onAnimatorIK, so these tests need the animator to run that
        // pass in each frame.
        anim->ikPass = true;
        // These are paths below the rider and must match the names and nesting of the objects
        // created above.
        anim->rightHand = {"Arm", "Arm/ForeArm", "Arm/ForeArm/Hand", {0, 0, -1}};
        anim->head = "Head";
        ik = rider->addComponent<IKControl>();

        grip = &eng::Object::create("Grip")->transform();
        // The grip is about 0.37 from the shoulder, and the later one in the hand test about 0.51.
        // Both are within the arm's length of 0.3 + 0.3 = 0.6; a grip farther away could not be
        // met exactly.
        grip->setPosition({0.5f, 1.2f, 0.1f});
        grip->setEulerAngles({0, 90, 20});
        look = &eng::Object::create("Look")->transform();
        look->setPosition({3, 1.7f, 3});
    }
    void TearDown() override {
        engine.destroyAll();
        eng::Log::setEcho(true);
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine.tick(1.0 / 60);
    }

    eng::Engine engine;
    eng::Object* rider = nullptr;
    eng::Object* hand = nullptr;
    eng::Object* head = nullptr;
    eng::Animator* anim = nullptr;
    IKControl* ik = nullptr;
    eng::Transform* grip = nullptr;
    eng::Transform* look = nullptr;
};

// The hand value stands for both the position and the rotation weight, which are expected to
// change together.
struct WeightCase {
    const char* what;
    bool active, withHand, withLook;
    float hand, look;  // weights after the pass; the preset is 0.3 for both
};

TEST_F(PoseIKTest, WeightsByActivityAndObjects) {
    const WeightCase cases[] = {
        {"inactive", false, true, true, 0, 0},
        {"active, both", true, true, true, 1, 1},
        {"active, no look object", true, true, false, 1, 0.3f},
        {"active, no hand object", true, false, true, 0.3f, 1},
        {"active, neither", true, false, false, 0.3f, 0.3f},
    };
    for (const WeightCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The preset is neither 0 nor 1, so a weight that was written can be told from one left
        // alone. An inactive control writes 0 even with both objects present, while an active one
        // skips a missing object and leaves 0.3. It is set again for each case because all cases
        // share one animator.
        anim->SetIKPositionWeight(AvatarIKGoal::RightHand, 0.3f);
        anim->SetIKRotationWeight(AvatarIKGoal::RightHand, 0.3f);
        anim->SetLookAtWeight(0.3f);
        ik->ikActive = c.active;
        ik->rightHandObj = c.withHand ? grip : nullptr;
        ik->lookObj = c.withLook ? look : nullptr;
        frame();
        EXPECT_FLOAT_EQ(anim->GetIKPositionWeight(AvatarIKGoal::RightHand), c.hand);
        EXPECT_FLOAT_EQ(anim->GetIKRotationWeight(AvatarIKGoal::RightHand), c.hand);
        EXPECT_FLOAT_EQ(anim->GetLookAtWeight(), c.look);
    }
}

TEST_F(PoseIKTest, HandHoldsTheGripAndTheHeadLooks) {
    ik->ikActive = true;
    ik->rightHandObj = grip;
    ik->lookObj = look;
    frame();
    const Vec3 h = hand->transform().position();
    EXPECT_NEAR((h - grip->position()).magnitude(), 0, 1e-4);
    EXPECT_LT(eng::Quat::angle(hand->transform().rotation(), grip->rotation()), 0.05f);
    const Vec3 toLook = (look->position() - head->transform().position()).normalized();
    // A dot product of 0.9999 allows an error of about 0.8 degrees. The look target is level with
    // the head, so the gaze has to turn 45 degrees sideways.
    EXPECT_GT(Vec3::dot(head->transform().forward(), toLook), 0.9999f);

    // The grip moves with the bike: the hand follows it the next frame.
    grip->setPosition({0.45f, 1.0f, 0.2f});
    frame();
    EXPECT_NEAR((hand->transform().position() - grip->position()).magnitude(), 0, 1e-4);

    // Switched off: the arm goes back to its animated pose.
    ik->ikActive = false;
    frame();
    // The joints have no rotation of their own, so the hand hangs straight down at 1.4 - 0.3 - 0.3
    // = 0.8. Reaching it within one frame shows that no part of the earlier IK pose remains.
    EXPECT_NEAR((hand->transform().position() - Vec3{0.2f, 0.8f, 0}).magnitude(), 0, 1e-4);
}

TEST_F(PoseIKTest, WithoutAnAnimatorNothingHappens) {
    eng::Object* lone = eng::Object::create("Lone");
    auto* solo = lone->addComponent<IKControl>();
    // Switched on and given a hand object, so only the lack of an animator can keep it from
    // acting.
    solo->ikActive = true;
    solo->rightHandObj = grip;
    frame();
    solo->onAnimatorIK(0);  // no animator was found: a no-op
    // The rider's animator is the only one in the scene. Its weight staying at 0 shows that the
    // lone control did not reach for another object's animator.
    EXPECT_FLOAT_EQ(anim->GetIKPositionWeight(AvatarIKGoal::RightHand), 0);
}

}  // namespace
}  // namespace game
