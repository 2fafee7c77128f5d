// The framework's easing curves: the values the curves give at sample points, their ends, and
// how vectors and bad curve numbers are handled.
#include "framework/equations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"

namespace tbtest {
namespace {

using game::Ease;
using game::Equations;

// The curves take time, begin, change and duration in that order, so the bounce is read at half
// time from 0 to 1.
TEST(Equations, PartValues) {
    // Second branch of the bounce: 7.5625 x (0.5 - 1.5/2.75)^2 + 0.75.
    EXPECT_FLOAT_EQ(Equations::ChangeFloat(0.5f, 0, 1, 1, Ease::EaseOutBounce), 0.765625f);
    // The exponential ease-in stops a thousandth short: b + 0.999 c at t = d.
    EXPECT_FLOAT_EQ(Equations::ChangeFloat(2, 10, 5, 2, Ease::EaseInExpo), 14.995f);
    // The start has to be exact. The bare formula, 2^(10(t/d - 1)) - 0.001, gives about -0.0000234
    // at t = 0, which times 5 would leave 9.99988 and fail this comparison.
    EXPECT_FLOAT_EQ(Equations::ChangeFloat(0, 10, 5, 2, Ease::EaseInExpo), 10.f);
}

// Times 0.6 and 1.4 lie on either side of the middle of the 2 s, so curves made of two halves are
// read in both; 1.9 looks close to the end. EaseInQuad, for example, gives 2 + 3 x 0.3^2 = 2.27 at
// 0.6.
TEST(Equations, EveryCurveAtSamplePoints) {
    struct Row {
        Ease ease;
        float at06, at14, at19;  // from 2, a change of 3 over 2 s, at t = 0.6, 1.4 and 1.9
    };
    // Values worked out from the curves' formulas in double precision.
    const Row rows[] = {
        {Ease::Linear, 2.900000, 4.100000, 4.850000},
        {Ease::EaseInQuad, 2.270000, 3.470000, 4.707500},
        {Ease::EaseOutQuad, 3.530000, 4.730000, 4.992500},
        {Ease::EaseInOutQuad, 2.540000, 4.460000, 4.985000},
        {Ease::EaseOutInQuad, 3.260000, 3.740000, 4.715000},
        {Ease::EaseInCubic, 2.081000, 3.029000, 4.572125},
        {Ease::EaseOutCubic, 3.971000, 4.919000, 4.999625},
        {Ease::EaseInOutCubic, 2.324000, 4.676000, 4.998500},
        {Ease::EaseOutInCubic, 3.404000, 3.596000, 4.593500},
        {Ease::EaseInQuart, 2.024300, 2.720300, 4.443519},
        {Ease::EaseOutQuart, 4.279700, 4.975700, 4.999981},
        {Ease::EaseInOutQuart, 2.194400, 4.805600, 4.999850},
        {Ease::EaseOutInQuart, 3.461600, 3.538400, 4.484150},
        {Ease::EaseInQuint, 2.007290, 2.504210, 4.321343},
        {Ease::EaseOutQuint, 4.495790, 4.992710, 4.999999},
        {Ease::EaseInOutQuint, 2.116640, 4.883360, 4.999985},
        {Ease::EaseOutInQuint, 3.484640, 3.515360, 4.385735},
        {Ease::EaseInSine, 2.326980, 3.638029, 4.764623},
        {Ease::EaseOutSine, 3.361971, 4.673020, 4.990752},
        {Ease::EaseInOutSine, 2.618322, 4.381678, 4.981533},
        {Ease::EaseOutInSine, 3.213525, 3.786475, 4.765348},
        {Ease::EaseInExpo, 2.020437, 2.372000, 4.118320},
        {Ease::EaseOutExpo, 4.627625, 4.979539, 4.998853},
        {Ease::EaseInOutExpo, 2.092250, 4.907703, 4.998569},
        {Ease::EaseOutInExpo, 3.478039, 3.521937, 4.248500},
        {Ease::EaseInCirc, 2.138182, 2.857571, 4.063250},
        {Ease::EaseOutCirc, 4.142429, 4.861818, 4.996248},
        {Ease::EaseInOutCirc, 2.300000, 4.700000, 4.992481},
        {Ease::EaseOutInCirc, 3.374773, 3.625227, 4.346165},
        {Ease::EaseInElastic, 1.988281, 2.375000, 3.060660},
        {Ease::EaseOutElastic, 4.625000, 5.011719, 4.997928},
        {Ease::EaseInOutElastic, 2.071817, 4.928183, 4.997070},
        {Ease::EaseOutInElastic, 3.476562, 3.523438, 3.125000},
        {Ease::EaseInBack, 1.759401, 2.278603, 4.341774},
        {Ease::EaseOutBack, 4.721397, 5.240599, 5.011749},
        {Ease::EaseInOutBack, 1.763500, 5.236500, 5.033531},
        {Ease::EaseOutInBack, 3.649028, 3.350972, 4.386758},
        {Ease::EaseInBounce, 2.208125, 2.958125, 4.943281},
        {Ease::EaseOutBounce, 4.041875, 4.791875, 4.953594},
        {Ease::EaseInOutBounce, 2.135000, 4.865000, 4.982188},
        {Ease::EaseOutInBounce, 3.158750, 3.841250, 4.886563},
    };
    // A curve added to the enum without a row here stops the test, rather than going unchecked.
    ASSERT_EQ(std::size(rows), size_t(game::kEaseCount));
    for (const Row& r : rows) {
        SCOPED_TRACE(eng::enumName(r.ease));
        // The curves return floats and the table is rounded to six decimals, so the values are
        // compared within a small tolerance.
        EXPECT_NEAR(Equations::ChangeFloat(0.6f, 2, 3, 2, r.ease), r.at06, 2e-5);
        EXPECT_NEAR(Equations::ChangeFloat(1.4f, 2, 3, 2, r.ease), r.at14, 2e-5);
        EXPECT_NEAR(Equations::ChangeFloat(1.9f, 2, 3, 2, r.ease), r.at19, 2e-5);
    }
}

TEST(Equations, CurvesStartAtBeginAndEndAtBeginPlusChange) {
    // Walks the curves by number, which needs the enum to run from 0 to kEaseCount - 1 without
    // gaps.
    for (int i = 0; i < game::kEaseCount; ++i) {
        Ease e = Ease(i);
        SCOPED_TRACE(eng::enumName(e));
        EXPECT_NEAR(Equations::ChangeFloat(0, -4, 10, 3, e), -4.f, 1e-5);
        // The two curves that end on the exponential ease-in stop short of the end.
        float end = e == Ease::EaseInExpo ? 5.99f : e == Ease::EaseOutInExpo ? 5.995f : 6.f;
        // EaseInExpo loses a thousandth of the change of 10, so it ends at -4 + 9.99 = 5.99.
        // EaseOutInExpo uses the ease-in for its second half only, over half the change, and loses
        // 0.005.
        EXPECT_NEAR(Equations::ChangeFloat(3, -4, 10, 3, e), end, 1e-5);
    }
}

TEST(Equations, ChangeVectorTurnsNotANumberIntoZeroPerComponent) {
    const float inf = std::numeric_limits<float>::infinity();
    // Infinity x 0 is not a number in x only.
    eng::Vec3 v = Equations::ChangeVector(0, {1, 2, 3}, {inf, 1, 1}, 1, Ease::Linear);
    // The bad component becomes 0, not its begin value of 1, while y and z keep their begin values
    // because no time has passed.
    EXPECT_EQ(v.x, 0.f);
    EXPECT_EQ(v.y, 2.f);
    EXPECT_EQ(v.z, 3.f);
    // Half time on the bounce gives the factor 0.765625 checked in PartValues. Each component
    // applies it to its own begin and change, a negative one included: y is 10 - 1.53125 =
    // 8.46875.
    v = Equations::ChangeVector(0.5f, {0, 10, 0}, {4, -2, 8}, 1, Ease::EaseOutBounce);
    EXPECT_FLOAT_EQ(v.x, 4 * 0.765625f);
    EXPECT_FLOAT_EQ(v.y, 10 - 2 * 0.765625f);
    EXPECT_FLOAT_EQ(v.z, 8 * 0.765625f);
}

TEST(Equations, ACurveNumberOutsideTheTableIsLoggedAndChangesNothing) {
    // The messages are expected here, so they are kept off the output; the log still records them
    // for the check below.
    eng::Log::setEcho(false);
    eng::Log::clear();
    // The table holds 41 curves, numbered 0 to 40, so 41 and -1 are the nearest numbers outside it
    // at either end. The result is the begin value, 7, with none of the change added.
    EXPECT_EQ(Equations::ChangeFloat(0.5f, 7, 3, 1, Ease(41)), 7.f);
    EXPECT_EQ(Equations::ChangeFloat(0.5f, 7, 3, 1, Ease(-1)), 7.f);
    EXPECT_TRUE(eng::Log::contains("is not a curve"));
    // Echo is shared by the whole process and has to come back on for later tests. The checks
    // above do not return early, so this line is reached.
    eng::Log::setEcho(true);
}

}  // namespace
}  // namespace tbtest
