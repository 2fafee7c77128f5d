// What a transform remembers of its world pose is always what the walk up its parents gives now,
// bit for bit, whatever changed since: its own values, an ancestor's, or its parent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/core/core_fixture.h"

namespace tbtest {
namespace {

// Checks the world pose a transform reports against one recomputed from local values on every
// call. The fixture lists the transforms it makes; the first test reads all their poses, applies
// one change, then compares each transform bit for bit, repeating this for a list of changes that
// build on each other. The second test gives one child fifty short-lived parents in turn and
// checks its position under each.
struct Walked {
    eng::Vec3 position;
    eng::Quat rotation;
    eng::Vec3 scale;
};

// The world pose from local values alone, with the arithmetic of the walk up the parents.
Walked walk(const eng::Transform& t) {
    // The recursion ends at a root, whose local values are its world values.
    if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
    const Walked w = walk(*t.parent());
    // The parent's scale applies first, then its rotation, then its position. The order of
    // operations and the normalizing at each level matter, since another grouping could round
    // differently and fail the bitwise comparison.
    return {w.position + w.rotation * eng::Vec3::scale(w.scale, t.localPosition()),
            (w.rotation * t.localRotation()).normalized(),
            eng::Vec3::scale(w.scale, t.localScale())};
}

// Unlike ==, a byte comparison tells 0 from -0. It suits only types without padding, whose bytes
// would be arbitrary.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

class WorldPose : public EngineTest {
  protected:
    eng::Transform& make(const std::string& name, eng::Transform* parent = nullptr) {
        eng::Transform& t = eng::Object::create(name, parent)->transform();
        all.push_back(&t);
        return t;
    }
    // Reads every pose, so that each transform has one remembered before the next change.
    void readAll() {
        for (eng::Transform* t : all) {
            (void)t->position();
            (void)t->rotation();
        }
    }
    // Compares world position, rotation and scale, and also one transformed point, so that a stale
    // value used only inside transformPoint shows up too.
    void expectWalked(const std::string& after) {
        for (eng::Transform* t : all) {
            const Walked w = walk(*t);
            const eng::Vec3 probe{0.25f, -1.5f, 2.f};
            const eng::Vec3 point = w.position + w.rotation * eng::Vec3::scale(w.scale, probe);
            EXPECT_TRUE(sameBits(t->position(), w.position)) << t->name() << " after " << after;
            EXPECT_TRUE(sameBits(t->rotation(), w.rotation)) << t->name() << " after " << after;
            EXPECT_TRUE(sameBits(t->lossyScale(), w.scale)) << t->name() << " after " << after;
            EXPECT_TRUE(sameBits(t->transformPoint(probe), point))
                << t->name() << " after " << after;
        }
    }
    // Raw pointers that stay listed after a transform is destroyed, so a test that destroys one
    // made here must not call readAll or expectWalked afterwards.
    std::vector<eng::Transform*> all;
};

TEST_F(WorldPose, FollowsEveryChangeOfItselfItsAncestorsAndItsParent) {
    eng::Transform& root = make("root");
    eng::Transform& arm = make("arm", &root);
    eng::Transform& hand = make("hand", &arm);
    eng::Transform& finger = make("finger", &hand);
    eng::Transform& other = make("other");
    finger.setLocalPosition({0, 0.5f, 0.1f});
    hand.setLocalPosition({1, 0, 0});

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The steps run in order on the same five transforms, each starting from the hierarchy the
    // previous ones left.
    const std::vector<Step> steps = {
        {"moving the root",
         [&] {
             root.setLocalPosition({1, 2, 3});
         }},
        {"turning the root",
         [&] {
             root.setLocalEulerAngles({10, 20, 30});
         }},
        {"scaling the arm",
         [&] {
             arm.setLocalScale({2, 0.5f, 1});
         }},
        {"placing the hand in the world",
         [&] {
             hand.setPosition({5, 5, 5});
         }},
        {"turning the arm in the world", [&] { arm.setRotation(eng::Quat::euler(0, 90, 0)); }},
        {"turning and moving the root again",
         [&] {
             root.setPositionAndRotation({-2, 0, 1}, eng::Quat::euler(5, 0, 0));
         }},
        {"moving the hand to another root, keeping its world pose",
         [&] { hand.setParent(&other, true); }},
        {"moving the arm to another root, keeping its local pose",
         [&] { arm.setParent(&other, false); }},
        {"turning and moving the new root",
         [&] {
             other.rotate({0, 0, 45});
             other.translate({1, 0, 0});
         }},
        {"making the finger a root", [&] { finger.setParent(nullptr); }},
        {"putting the hand back under the root", [&] { hand.setParent(&root, false); }},
        {"moving the root to x 0",
         [&] {
             root.setLocalPosition({0, 2, 3});
         }},
        {"a negative zero in the root's position",
         [&] {
             // Differs from the step before only in the sign bit of x: a change test using ==
             // would see 0 equal to -0 and keep the old pose.
             root.setLocalPosition({-0.f, 2, 3});
         }},
        {"putting the finger back with a negative zero in its position",
         [&] {
             finger.setParent(&hand, false);
             finger.setLocalPosition({-0.f, -0.f, -0.f});
         }},
    };
    expectWalked("nothing");
    for (const Step& s : steps) {
        // Reading first matters: a pose not yet remembered would be computed fresh after the
        // change and could not be stale.
        readAll();
        s.act();
        expectWalked(s.what);
    }
    // The root has no parent, so the -0 it was last given must come through with its sign.
    EXPECT_TRUE(std::signbit(root.position().x));
}

TEST_F(WorldPose, FollowsNewParentsWhileOldOnesAreFreed) {
    // A freed parent's memory is soon another's: the child follows the values of the parent it
    // has, not what it remembered of one at the same address.
    eng::Transform& child = make("child");
    child.setLocalPosition({1, 0, 0});
    for (int i = 0; i < 50; ++i) {
        eng::Object* parent = eng::Object::create("parent" + std::to_string(i));
        parent->transform().setLocalPosition({float(i), 0, 0});
        child.setParent(&parent->transform(), false);
        // Small whole numbers are exact in float, so equality is fair: for i = 3 the parent is at
        // 3, the child's local x is 1, and the result is 4.
        EXPECT_EQ(child.position(), (eng::Vec3{float(i) + 1, 0, 0})) << i;
        // Detached before the destroy, so the child is not under the parent that goes away.
        // Passing false keeps its local position at (1, 0, 0) for the next round.
        child.setParent(nullptr, false);
        eng::Object::destroy(parent);
        frames(1);
    }
}

}  // namespace
}  // namespace tbtest
