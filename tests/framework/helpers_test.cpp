// Range remapping, rounding, random picks and shuffles, the child search and wait-then-call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "framework/extensions.h"
#include "framework/oru_helper.h"
#include "framework/rounding.h"
#include "tests/framework/framework_fixture.h"

namespace tbtest {
namespace {

using game::Extensions;
using game::OruHelper;

// Checks the stateless helper functions through their results: number tables for remapping and
// rounding, repeated draws for the random ones, small object trees for the child search and
// stepped frames for the delayed callback. The random tests gather many draws into a set, a count
// or a pair of bounds and then judge the whole, since a single draw proves little. The shuffle
// test reseeds the engine's generator to get repeatable orders. The wait test depends on the
// global time scale and on a behaviour that owns the routine.
class Helpers : public FrameworkTest {};

// Unclamped rows follow from2 + (value - from1) / (to1 - from1) * (to2 - from2). For 0.25 from
// 0..1 to 10..0 that is 10 + 0.25 * -10 = 7.5. With 2..2 as the source the division would be by
// zero, so those rows pin a fixed answer.
TEST_F(Helpers, RemapMapsLinearlyAndClampsEitherWayRound) {
    struct Case {
        float value, from1, to1, from2, to2;
        bool clamp;
        float expected;
    };
    const Case cases[] = {
        {0.5f, 0, 1, -1, 1, false, 0},
        {2, 0, 1, 0, 10, true, 10},
        {2, 0, 1, 0, 10, false, 20},
        {-1, 0, 1, 0, 10, false, -10},
        {-1, 0, 1, 0, 10, true, 0},
        {5, 10, 0, 0, 1, false, 0.5f},  // a range given high to low
        {20, 10, 0, 0, 1, true, 0},     // clamped to 10, its own start
        {-5, 10, 0, 0, 1, true, 1},     // clamped to 0, its end
        {0.25f, 0, 1, 10, 0, false, 7.5f},
        {3, 2, 2, 4, 8, false, 4},  // an empty source range gives the target's start
        {3, 2, 2, 4, 8, true, 4},
    };
    for (const Case& c : cases) {
        float r = Extensions::Remap(c.value, c.from1, c.to1, c.from2, c.to2, c.clamp);
        EXPECT_FLOAT_EQ(r, c.expected) << c.value << " from " << c.from1 << ".." << c.to1 << " to "
                                       << c.from2 << ".." << c.to2 << (c.clamp ? " clamped" : "");
    }
    EXPECT_FLOAT_EQ(Extensions::Remap(2, 0, 1, 0, 10), 20) << "no clamping by default";
}

TEST_F(Helpers, RoundingGoesToTheNearestAndHalvesToEven) {
    // Ties go to the even neighbour, so 1.5 and 2.5 both give 2. Values beyond int saturate at its
    // limits. The lowest int is written as a subtraction because 2147483648 does not fit in an int
    // literal.
    const std::pair<float, int> cases[] = {
        {0.f, 0},    {0.4f, 0},    {0.5f, 0},           {0.6f, 1},
        {1.5f, 2},   {2.5f, 2},    {3.5f, 4},           {-0.5f, 0},
        {-1.5f, -2}, {-2.5f, -2},  {-2.6f, -3},         {19.5f, 20},
        {20.5f, 20}, {9.999f, 10}, {1e10f, 2147483647}, {-1e10f, -2147483647 - 1},
    };
    for (auto [x, n] : cases) EXPECT_EQ(game::RoundToInt(x), n) << x;
    // NaN has no nearest integer, and converting it to int directly is undefined in C++, so a
    // fixed 0 is expected.
    EXPECT_EQ(game::RoundToInt(std::nanf("")), 0);
    EXPECT_FLOAT_EQ(game::Round(2.5f), 2.f);
}

TEST_F(Helpers, RandomPickNeverReturnsTheLastOfSeveral) {
    std::vector<int> two{7, 8};
    std::vector<int> five{1, 2, 3, 4, 5};
    std::set<int> seen;
    // With four reachable values, 500 draws make it practically impossible to miss one, so the set
    // comparison below does not fail by chance.
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(OruHelper::GetOneFromArray(two), 7);
        seen.insert(OruHelper::GetOneFromList(five));
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4})) << "0..n-2, each of them reached";
    // A single element is the exception to leaving out the last one, as otherwise there would be
    // nothing to pick.
    EXPECT_EQ(OruHelper::GetOneFromArray(std::vector<std::string>{"only"}), "only");

    EXPECT_EQ(OruHelper::GetOneFromArray(std::vector<eng::Object*>{}), nullptr);
    EXPECT_TRUE(eng::Log::contains("empty")) << "an empty list is reported, not a crash";
}

TEST_F(Helpers, ShuffleIsAPermutationAndRepeatsWithTheSeed) {
    std::vector<int> base(20);
    for (int i = 0; i < 20; ++i) base[i] = i;
    // Seeds the engine's generator right before shuffling a copy, so the result depends on the
    // seed alone and base stays in order for the comparisons.
    auto shuffled = [&](uint64_t seed) {
        engine.random().setSeed(seed);
        auto v = base;
        OruHelper::randomizeList(v);
        return v;
    };
    auto a = shuffled(1), b = shuffled(1), c = shuffled(2);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, base);
    EXPECT_NE(a, c);
    // Sorting must give back 0..19, which shows that no element was lost or doubled.
    std::sort(a.begin(), a.end());
    EXPECT_EQ(a, base);

    // Every arrangement of three is reachable, about equally often.
    std::map<std::vector<int>, int> counts;
    for (int i = 0; i < 6000; ++i) {
        std::vector<int> v{0, 1, 2};
        OruHelper::randomizeList(v);
        ++counts[v];
    }
    // The loop below visits just the arrangements that occurred, so a missing one has to be caught
    // by this count of 3! = 6.
    EXPECT_EQ(counts.size(), 6u);
    // The expected count is 6000 / 6 = 1000 with a standard deviation near 29, so 150 leaves about
    // five deviations of room.
    for (auto& [arrangement, n] : counts) EXPECT_NEAR(n, 1000, 150);

    std::vector<int> empty;
    OruHelper::randomizeList(empty);
    EXPECT_TRUE(empty.empty());
}

TEST_F(Helpers, RandomPointStaysInTheScaledBox) {
    const eng::Vec3 p{10, 0, -2}, s{2, 1, 0.5f}, c{1, 1, 0}, z{4, 2, 8};
    // Centre (12, 1, -2), extent (8, 2, 4).
    eng::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    // Tracks the bounds per axis. The 0.1 margin is 1/80 of the longest side, 8, so 2000 points
    // practically always land within it at both ends.
    for (int i = 0; i < 2000; ++i) {
        eng::Vec3 q = OruHelper::GetRandomPointInBox(p, s, c, z);
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], q[k]);
            hi[k] = std::max(hi[k], q[k]);
        }
    }
    const eng::Vec3 minimum{8, 0, -4}, maximum{16, 2, 0};
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(lo[k], minimum[k]);
        EXPECT_LE(hi[k], maximum[k]);
        EXPECT_LT(lo[k], minimum[k] + 0.1f) << "spread over the whole box";
        EXPECT_GT(hi[k], maximum[k] - 0.1f);
    }
}

TEST_F(Helpers, RandomPointInABoxColliderUsesItsObjectsPositionAndLocalScaleOnly) {
    eng::Object* parent = eng::Object::create("Parent");
    parent->transform().setLocalScale({10, 10, 10});  // the parents' scale is not applied
    eng::Object* o = eng::Object::create("Spawn", &parent->transform());
    // Sets the world position after parenting, so x is 3 in spite of the parent's scale of 10.
    o->transform().setPosition({3, 0, 0});
    o->transform().setLocalScale({2, 1, 1});
    o->transform().setLocalEulerAngles({0, 90, 0});  // nor the rotation
    auto* box = o->addComponent<eng::BoxCollider>();
    // With no size in y and z the points lie on a line along x. Applying the 90 degree turn would
    // spread them along z and fail the checks below.
    box->center({0.5f, 0, 0});
    box->size({1, 0, 0});
    // Centre x = 3 + 2 * 0.5 = 4, extent x = 2: x in [3, 5]; y and z exactly 0.
    for (int i = 0; i < 500; ++i) {
        eng::Vec3 q = OruHelper::GetRandomPointInBoxCollider(*box);
        EXPECT_GE(q.x, 3.f - 1e-4f);
        EXPECT_LE(q.x, 5.f + 1e-4f);
        EXPECT_NEAR(q.y, 0, 1e-4);
        EXPECT_NEAR(q.z, 0, 1e-4);
    }
}

TEST_F(Helpers, SearchFindsItselfOrTheFirstDescendantDepthFirst) {
    eng::Object* root = eng::Object::create("Root");
    eng::Object* a = eng::Object::create("A", &root->transform());
    eng::Object* deep = eng::Object::create("Target", &a->transform());
    eng::Object* b = eng::Object::create("Target", &root->transform());
    eng::Object::create("Leaf", &b->transform());
    struct Case {
        eng::Object* from;
        const char* name;
        eng::Object* expected;
    };
    const Case cases[] = {
        {root, "Root", root},
        {root, "Target", deep},  // A's subtree comes before the later sibling
        {b, "Target", b},
        {root, "Leaf", eng::Object::find("Root/Target/Leaf")},
        {root, "Targe", nullptr},
        {a, "Leaf", nullptr},
    };
    for (const Case& c : cases) {
        eng::Transform* t = Extensions::Search(&c.from->transform(), c.name);
        // Compares objects rather than transforms, so a search without a result can be matched
        // against nullptr.
        EXPECT_EQ(t ? &t->gameObject() : nullptr, c.expected) << c.from->name() << " " << c.name;
    }
    EXPECT_EQ(Extensions::Search(nullptr, "Root"), nullptr);
}

TEST_F(Helpers, WaitThenCallbackWaitsInGameTimeAndStopsWithItsBehaviour) {
    Listener* owner = listener("owner");
    int calls = 0;
    eng::Time::setTimeScale(0);
    owner->startRoutine(OruHelper::waitThenCallback(2, [&] { ++calls; }));
    frames(300);  // six seconds of real time
    EXPECT_EQ(calls, 0) << "paused game time does not run the wait";
    eng::Time::setTimeScale(1);
    // 99 frames of 0.02 s make 1.98 s, just short of the 2 s wait; the next frame completes it.
    frames(99);
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
    frames(200);
    EXPECT_EQ(calls, 1) << "once";

    owner->startRoutine(OruHelper::waitThenCallback(1, [&] { ++calls; }));
    // Destroyed before the 1 s wait can end. The 100 frames that follow cover 2 s, so a surviving
    // routine would have raised the count to 2.
    eng::Object::destroy(&owner->gameObject());
    frames(100);
    EXPECT_EQ(calls, 1) << "the routine stopped with its behaviour's object";
}

}  // namespace
}  // namespace tbtest
