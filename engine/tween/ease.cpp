/*
 * Turns a time fraction into an eased fraction for a chosen curve, and converts between curves and
 * their names. Evaluation first clamps the time to 0..1, then picks a formula: several families
 * derive their out and in-out forms from the in curve, the rest are written out directly. Back and
 * elastic curves leave the 0..1 range on the way, so a caller must not rely on the result staying
 * inside it. Both name functions share one table, whose order has to follow the enum values.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float kPiF = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;
// Larger than kBack because inOut halves the curve: the dip below zero is about 0.1 with kBack and
// 0.2 with this value, so halving brings it back to 0.1.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2.f * kPiF / 3.f;        // period 0.3
constexpr float kElasticInOut = 2.f * kPiF / 4.5f;  // period 0.45

// Four parabolas that meet at height 1. Each branch shifts t so that zero falls on the arc's
// lowest point, and the added constant is that point's height. At t = 2/2.75 the second arc gives
// 7.5625 * (0.5/2.75)^2 + 0.75 = 1.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The in-out form of a family from its in curve: the first half speeds up, the second half
// mirrors it.
template <class In>
float inOut(float t, In in) {
    // Needs in(1) = 1, so that both halves give 0.5 in the middle. With a square, t = 0.25 gives
    // 0.125 and t = 0.75 gives 0.875.
    return t < 0.5f ? in(2.f * t) / 2.f : 1.f - in(2.f - 2.f * t) / 2.f;
}

float power(float t, int n) {
    float r = 1.f;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

// clang-format off
constexpr std::string_view kNames[kEaseCount] = {
    "Linear",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InSine", "OutSine", "InOutSine",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};
// clang-format on

}  // namespace

float evaluate(Ease ease, float t) {
    // The test is negated because any comparison with NaN is false. The clamp also keeps the
    // circular curves from taking the root of a negative number.
    if (!(t > 0.f)) t = 0.f;  // NaN too
    if (t > 1.f) t = 1.f;
    auto poly = [](int n) { return [n](float x) { return power(x, n); }; };
    // Runs the in curve backwards and upside down: for a square, t = 0.25 gives 1 - 0.75^2 =
    // 0.4375.
    auto out = [](auto in, float x) { return 1.f - in(1.f - x); };
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return power(t, 2);
        case Ease::OutQuad:
            return out(poly(2), t);
        case Ease::InOutQuad:
            return inOut(t, poly(2));
        case Ease::InCubic:
            return power(t, 3);
        case Ease::OutCubic:
            return out(poly(3), t);
        case Ease::InOutCubic:
            return inOut(t, poly(3));
        case Ease::InQuart:
            return power(t, 4);
        case Ease::OutQuart:
            return out(poly(4), t);
        case Ease::InOutQuart:
            return inOut(t, poly(4));
        case Ease::InQuint:
            return power(t, 5);
        case Ease::OutQuint:
            return out(poly(5), t);
        case Ease::InOutQuint:
            return inOut(t, poly(5));
        case Ease::InSine:
            return 1.f - std::cos(t * kPiF / 2.f);
        case Ease::OutSine:
            return std::sin(t * kPiF / 2.f);
        case Ease::InOutSine:
            return -(std::cos(kPiF * t) - 1.f) / 2.f;
        // The exponential curves are exact at both ends.
        case Ease::InExpo:
            // Without the test the curve would start at 2^-10, about 0.001, instead of 0.
            return t == 0.f ? 0.f : std::pow(2.f, 10.f * t - 10.f);
        case Ease::OutExpo:
            return t == 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t);
        case Ease::InOutExpo:
            if (t == 0.f || t == 1.f) return t;
            return t < 0.5f ? std::pow(2.f, 20.f * t - 10.f) / 2.f
                            : (2.f - std::pow(2.f, -20.f * t + 10.f)) / 2.f;
        case Ease::InCirc:
            return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
        case Ease::InOutCirc:
            return inOut(t, [](float x) { return 1.f - std::sqrt(std::max(0.f, 1.f - x * x)); });
        case Ease::InBack:
            return (kBack + 1.f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            float u = t - 1.f;
            // Here u runs from -1 to 0, which makes this the mirrored InBack; it rises above 1
            // before settling there.
            return 1.f + (kBack + 1.f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack:
            return inOut(t, [](float x) { return x * x * ((kBackInOut + 1.f) * x - kBackInOut); });
        case Ease::InElastic:
            if (t == 0.f || t == 1.f) return t;
            return -std::pow(2.f, 10.f * t - 10.f) * std::sin((10.f * t - 10.75f) * kElastic);
        case Ease::OutElastic:
            if (t == 0.f || t == 1.f) return t;
            return std::pow(2.f, -10.f * t) * std::sin((10.f * t - 0.75f) * kElastic) + 1.f;
        case Ease::InOutElastic:
            if (t == 0.f || t == 1.f) return t;
            // The phase 11.125 puts the sine at -1 when t = 0.5, so both branches give 0.5 there
            // and the halves join without a jump.
            return t < 0.5f ? -(std::pow(2.f, 20.f * t - 10.f) *
                                std::sin((20.f * t - 11.125f) * kElasticInOut)) /
                                  2.f
                            : std::pow(2.f, -20.f * t + 10.f) *
                                      std::sin((20.f * t - 11.125f) * kElasticInOut) / 2.f +
                                  1.f;
        case Ease::InBounce:
            return 1.f - outBounce(1.f - t);
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::InOutBounce:
            return inOut(t, [](float x) { return 1.f - outBounce(1.f - x); });
    }
    // Reached only by a value outside the enum, which then acts as linear, in line with the name
    // easeName gives it.
    return t;
}

std::string_view easeName(Ease ease) {
    int i = int(ease);
    return i >= 0 && i < kEaseCount ? kNames[i] : std::string_view("Linear");
}

// The match is exact, including case; an unknown name gives nullopt, not a fallback to linear.
std::optional<Ease> easeFromName(std::string_view name) {
    for (int i = 0; i < kEaseCount; ++i)
        if (kNames[i] == name) return Ease(i);
    return std::nullopt;
}

}  // namespace eng
