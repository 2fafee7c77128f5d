// Joints for rag dolls: anchors stay together, ranges hold, a lost body breaks the joint.
#include <cmath>

#include "physics_fixture.h"

namespace eng::physics::testing {
namespace {

struct Pair {
    Body* a;
    Body* b;
};

// A fixed upper bone at the origin and a 1 m lower bone hanging out sideways (+x) from it.
Pair bones(World& w) {
    Body* a = w.createBody({{0, 0, 0}, {}});
    w.createShape(box({0.2f, 0.2f, 0.2f}), a, {});
    a->setConstraints(RigidbodyConstraints::FreezeAll);
    Body* b = w.createBody({{0.6f, 0, 0}, {}});
    w.createShape(box({1, 0.2f, 0.2f}), b, {});
    return {a, b};
}

Vec3 anchorOn(const Body* body, Vec3 local) {
    return body->pose().transformPoint(local);
}

TEST(Joints, CharacterJointKeepsTheAnchorsTogetherAndHoldsTheSwingRange) {
    World w;
    Pair p = bones(w);
    JointDesc d;
    d.kind = JointKind::Character;
    d.body = p.b;
    d.connected = p.a;
    d.anchor = {-0.5f, 0, 0};
    d.axis = {1, 0, 0};       // twist along the bone
    d.swingAxis = {0, 0, 1};  // swing 1 turns it down under gravity
    d.swing1Limit = 30;
    d.swing2Limit = 30;
    Joint* j = w.createJoint(d);
    ASSERT_NE(j, nullptr);
    EXPECT_NEAR(j->connectedAnchor().x, 0.1f, 1e-5f);  // taken from the poses
    run(w, 150);
    Vec3 onB = anchorOn(p.b, {-0.5f, 0, 0});
    Vec3 onA = anchorOn(p.a, j->connectedAnchor());
    EXPECT_LT(Vec3::distance(onA, onB), 0.02f);
    // Hanging at the end of its 30 degree swing, not straight down.
    Vec3 dir = p.b->rotation() * Vec3::right();
    float down = std::asin(std::clamp(-dir.y, -1.f, 1.f)) * kRad2Deg;
    EXPECT_NEAR(down, 30, 3);
    EXPECT_FALSE(j->broken());
}

TEST(Joints, HingeTurnsAboutItsAxisWithinItsLimits) {
    World w;
    Pair p = bones(w);
    JointDesc d;
    d.kind = JointKind::Hinge;
    d.body = p.b;
    d.connected = p.a;
    d.anchor = {-0.5f, 0, 0};
    d.axis = {0, 0, 1};
    d.swingAxis = {1, 0, 0};
    d.useLimits = true;
    d.minAngle = -45;
    d.maxAngle = 45;
    Joint* j = w.createJoint(d);
    run(w, 150);
    EXPECT_NEAR(std::fabs(j->angle()), 45, 3);
    Vec3 dir = p.b->rotation() * Vec3::right();
    EXPECT_NEAR(dir.z, 0, 1e-3f);  // stays in the hinge's plane
    EXPECT_NEAR(std::asin(-dir.y) * kRad2Deg, 45, 3);
}

TEST(Joints, FixedJointHoldsTheRelativePoseAndConnectedBodiesDoNotCollide) {
    World w;
    Body* a = w.createBody({{0, 3, 0}, {}});
    w.createShape(box({1, 1, 1}), a, {});
    Body* b = w.createBody({{0.8f, 3, 0}, Quat::euler(0, 0, 20)});  // overlapping a
    w.createShape(box({1, 1, 1}), b, {});
    JointDesc d;
    d.kind = JointKind::Fixed;
    d.body = b;
    d.connected = a;
    w.createJoint(d);
    Pose before = a->pose().inverse() * b->pose();
    for (int i = 0; i < 30; ++i) {
        w.step(kStep);
        EXPECT_TRUE(w.contactEvents().empty());
    }
    Pose after = a->pose().inverse() * b->pose();
    EXPECT_LT(Vec3::distance(before.position, after.position), 0.01f);
    EXPECT_GT(std::fabs(Quat::dot(before.rotation, after.rotation)), 0.9999f);
    EXPECT_LT(a->position().y, 2.f);  // they fall together
}

TEST(Joints, JointToTheWorldAndALostBodyBreaksIt) {
    World w;
    Body* b = w.createBody({{0.5f, 5, 0}, {}});
    w.createShape(box({1, 0.2f, 0.2f}), b, {});
    JointDesc d;
    d.kind = JointKind::Hinge;
    d.body = b;
    d.anchor = {-0.5f, 0, 0};
    d.axis = {0, 0, 1};
    Joint* j = w.createJoint(d);
    run(w, 50);
    EXPECT_LT(Vec3::distance(anchorOn(b, {-0.5f, 0, 0}), {0, 5, 0}), 0.02f);
    w.destroyBody(b);
    EXPECT_TRUE(j->broken());
    run(w, 2);
    w.destroyJoint(j);
}

}  // namespace
}  // namespace eng::physics::testing
