#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/tween/ease.h"

namespace {

using eng::Ease;
using eng::evaluate;

struct Point {
    Ease ease;
    float half;  // value at t = 0.5
};

// Every curve at its ends and its middle.
// clang-format off
const Point kPoints[] = {
    {Ease::Linear, 0.5f},
    {Ease::InQuad, 0.25f},        {Ease::OutQuad, 0.75f},        {Ease::InOutQuad, 0.5f},
    {Ease::InCubic, 0.125f},      {Ease::OutCubic, 0.875f},      {Ease::InOutCubic, 0.5f},
    {Ease::InQuart, 0.0625f},     {Ease::OutQuart, 0.9375f},     {Ease::InOutQuart, 0.5f},
    {Ease::InQuint, 0.03125f},    {Ease::OutQuint, 0.96875f},    {Ease::InOutQuint, 0.5f},
    {Ease::InSine, 0.2928932f},   {Ease::OutSine, 0.7071068f},   {Ease::InOutSine, 0.5f},
    {Ease::InExpo, 0.03125f},     {Ease::OutExpo, 0.96875f},     {Ease::InOutExpo, 0.5f},
    {Ease::InCirc, 0.1339746f},   {Ease::OutCirc, 0.8660254f},   {Ease::InOutCirc, 0.5f},
    {Ease::InBack, -0.0876975f},  {Ease::OutBack, 1.0876975f},   {Ease::InOutBack, 0.5f},
    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f}, {Ease::InOutElastic, 0.5f},
    {Ease::InBounce, 0.234375f},  {Ease::OutBounce, 0.765625f},  {Ease::InOutBounce, 0.5f},
};
// clang-format on

TEST(Ease, EveryCurveAtItsEndsAndMiddle) {
    ASSERT_EQ(std::size(kPoints), size_t(eng::kEaseCount));
    for (const Point& p : kPoints) {
        std::string name(eng::easeName(p.ease));
        EXPECT_EQ(evaluate(p.ease, 0.f), 0.f) << name;
        EXPECT_EQ(evaluate(p.ease, 1.f), 1.f) << name;
        EXPECT_NEAR(evaluate(p.ease, 0.5f), p.half, 2e-6f) << name;
        // Progress outside 0..1 is held at the ends.
        EXPECT_EQ(evaluate(p.ease, -0.5f), 0.f) << name;
        EXPECT_EQ(evaluate(p.ease, 2.f), 1.f) << name;
        EXPECT_EQ(eng::easeFromName(name), p.ease);
    }
    EXPECT_FALSE(eng::easeFromName("EaseOutBounce"));
}

// The in, out and in-out curves of a family are reflections of one another; a wrong sign or a
// swapped branch anywhere breaks one of these.
TEST(Ease, FamiliesAreReflectionsAndContinuous) {
    for (int f = int(Ease::InQuad); f < eng::kEaseCount; f += 3) {
        Ease in = Ease(f), out = Ease(f + 1), inOut = Ease(f + 2);
        std::string name(eng::easeName(in));
        for (int i = 0; i <= 100; ++i) {
            float t = i / 100.f;
            EXPECT_NEAR(evaluate(out, t), 1.f - evaluate(in, 1.f - t), 1e-5f) << name << " " << t;
            EXPECT_NEAR(evaluate(inOut, 1.f - t), 1.f - evaluate(inOut, t), 1e-5f)
                << name << " " << t;
            // (The in-out elastic and back curves have parameters of their own.)
            bool own = in == Ease::InElastic || in == Ease::InBack;
            if (t < 0.5f && !own) {
                EXPECT_NEAR(evaluate(inOut, t), evaluate(in, 2 * t) / 2, 1e-5f) << name << " " << t;
            }
        }
        // No jump at the middle (circ is steep there, hence the margin).
        EXPECT_NEAR(evaluate(inOut, 0.4999f), evaluate(inOut, 0.5001f), 0.03f) << name;
    }
}

TEST(Ease, OvershootOfBackAndElastic) {
    float peak = 0, low = 0;
    for (int i = 0; i <= 10000; ++i) {
        peak = std::max(peak, evaluate(Ease::OutBack, i / 10000.f));
        low = std::min(low, evaluate(Ease::InBack, i / 10000.f));
    }
    // An overshoot of 1.70158 goes 10 % past the end.
    EXPECT_NEAR(peak, 1.1f, 1e-4f);
    EXPECT_NEAR(low, -0.1f, 1e-4f);
    EXPECT_NEAR(evaluate(Ease::OutElastic, 0.1f), 1.25f, 1e-5f);
    EXPECT_NEAR(evaluate(Ease::InElastic, 0.9f), -0.25f, 1e-5f);
    // Bounce and the polynomial curves stay within 0..1 and never go back.
    for (Ease e : {Ease::OutBounce, Ease::InOutQuint, Ease::OutExpo, Ease::InOutCirc}) {
        float prev = 0;
        for (int i = 0; i <= 1000; ++i) {
            float v = evaluate(e, i / 1000.f);
            EXPECT_GE(v, 0.f);
            EXPECT_LE(v, 1.f);
            if (e != Ease::OutBounce) {
                EXPECT_GE(v, prev - 1e-6f) << eng::easeName(e);
            }
            prev = v;
        }
    }
}

}  // namespace
