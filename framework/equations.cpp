/*
 * Evaluates the easing curves, each a function of elapsed time t, start value b, total change c
 * and duration d that leads from b at t = 0 to about b + c at t = d. ChangeFloat picks a curve by
 * its Ease number through the table from Curves(), and ChangeVector does the same for each axis.
 * The out-in forms are built by outIn from their family's out and in curves. No curve clamps t,
 * and a zero d can lead to a division by zero.
 */
#include "framework/equations.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/log.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Sets how far the back curves swing past their ends: about a tenth of c with this value.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = 2.5949094f;  // 1.70158 x 1.525 in single precision

// The out-in form of a family: the out curve over the first half to the midpoint, then the in
// curve from there.
template <Equations::Curve Out, Equations::Curve In>
float outIn(float t, float b, float c, float d) {
    // Each half runs its curve at double speed over half the change. With b 0, c 10 and d 2, t =
    // 0.5 calls Out(1, 0, 5, 2) and t = 1.5 calls In(1, 5, 5, 2); the midpoint itself goes to In
    // at time 0.
    if (t < d / 2) return Out(t * 2, b, c / 2, d);
    return In(t * 2 - d, b + c / 2, c / 2, d);
}

float pow2(float x) {
    return std::pow(2.f, x);
}

}  // namespace

float Equations::Linear(float t, float b, float c, float d) {
    return c * t / d + b;
}

// ---- polynomial ----------------------------------------------------------------------------

float Equations::EaseInQuad(float t, float b, float c, float d) {
    t /= d;
    return c * t * t + b;
}
float Equations::EaseOutQuad(float t, float b, float c, float d) {
    t /= d;
    // The parabola peaks at t = 1, where it gives c; halfway it has already covered 0.75 c.
    return -c * t * (t - 2) + b;
}
float Equations::EaseInOutQuad(float t, float b, float c, float d) {
    // Dividing by half the duration makes t run from 0 to 2, with the switch of formulas at 1.
    // Both give c / 2 there, so the halves join.
    t /= d / 2;
    if (t < 1) return c / 2 * t * t + b;
    t -= 1;
    return -c / 2 * (t * (t - 2) - 1) + b;
}
float Equations::EaseOutInQuad(float t, float b, float c, float d) {
    return outIn<EaseOutQuad, EaseInQuad>(t, b, c, d);
}

float Equations::EaseInCubic(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t + b;
}
float Equations::EaseOutCubic(float t, float b, float c, float d) {
    // Shifting to -1..0 makes the cube rise from -1 to 0, and adding 1 turns that into 0 to 1:
    // halfway gives 1 - 0.125 = 0.875 of c.
    t = t / d - 1;
    return c * (t * t * t + 1) + b;
}
float Equations::EaseInOutCubic(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t + 2) + b;
}
float Equations::EaseOutInCubic(float t, float b, float c, float d) {
    return outIn<EaseOutCubic, EaseInCubic>(t, b, c, d);
}

float Equations::EaseInQuart(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t * t + b;
}
float Equations::EaseOutQuart(float t, float b, float c, float d) {
    t = t / d - 1;
    // An even power loses the sign of the shifted t, so the sign is flipped outside: halfway gives
    // -(0.0625 - 1) = 0.9375 of c.
    return -c * (t * t * t * t - 1) + b;
}
float Equations::EaseInOutQuart(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t + b;
    // The second half runs from -1 to 0; at -1 the formula below gives c / 2, which meets the
    // first half.
    t -= 2;
    return -c / 2 * (t * t * t * t - 2) + b;
}
float Equations::EaseOutInQuart(float t, float b, float c, float d) {
    return outIn<EaseOutQuart, EaseInQuart>(t, b, c, d);
}

float Equations::EaseInQuint(float t, float b, float c, float d) {
    t /= d;
    return c * t * t * t * t * t + b;
}
float Equations::EaseOutQuint(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * (t * t * t * t * t + 1) + b;
}
float Equations::EaseInOutQuint(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t * t * t * t + b;
    t -= 2;
    return c / 2 * (t * t * t * t * t + 2) + b;
}
float Equations::EaseOutInQuint(float t, float b, float c, float d) {
    return outIn<EaseOutQuint, EaseInQuint>(t, b, c, d);
}

// ---- sine ----------------------------------------------------------------------------------

float Equations::EaseInSine(float t, float b, float c, float d) {
    // A quarter turn of the cosine: halfway covers about 0.29 of c, and the added c makes the
    // start exactly b.
    return -c * std::cos(t / d * (kPi / 2)) + c + b;
}
float Equations::EaseOutSine(float t, float b, float c, float d) {
    return c * std::sin(t / d * (kPi / 2)) + b;
}
float Equations::EaseInOutSine(float t, float b, float c, float d) {
    return -c / 2 * (std::cos(kPi * t / d) - 1) + b;
}
float Equations::EaseOutInSine(float t, float b, float c, float d) {
    return outIn<EaseOutSine, EaseInSine>(t, b, c, d);
}

// ---- exponential: a thousandth short of the far end, exact at the ends themselves ----------

float Equations::EaseInExpo(float t, float b, float c, float d) {
    // The formula would start slightly off b, since 2 to the power -10 is about 0.00098 and 0.001
    // is taken away.
    if (t == 0) return b;
    return c * pow2(10 * (t / d - 1)) + b - c * 0.001f;
}
float Equations::EaseOutExpo(float t, float b, float c, float d) {
    // Without this test the end would overshoot slightly, as 1.001 x (1 - 1/1024) is about
    // 1.00002.
    if (t == d) return b + c;
    return c * 1.001f * (1 - pow2(-10 * t / d)) + b;
}
float Equations::EaseInOutExpo(float t, float b, float c, float d) {
    if (t == 0) return b;
    if (t == d) return b + c;
    // u runs from 0 to 2, and each half has its own small correction: the first approaches 0.4995
    // c at the middle and the second starts at 0.50025 c.
    float u = t / (d / 2);
    if (u < 1) return c / 2 * pow2(10 * (u - 1)) + b - c * 0.0005f;
    return c / 2 * 1.0005f * (2 - pow2(-10 * (u - 1))) + b;
}
float Equations::EaseOutInExpo(float t, float b, float c, float d) {
    return outIn<EaseOutExpo, EaseInExpo>(t, b, c, d);
}

// ---- circular ------------------------------------------------------------------------------

float Equations::EaseInCirc(float t, float b, float c, float d) {
    t /= d;
    // At 0.6 of the duration the root is 0.8, so 0.2 of c is covered. Once t exceeds d the root's
    // argument is negative and the result is NaN.
    return -c * (std::sqrt(1 - t * t) - 1) + b;
}
float Equations::EaseOutCirc(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * std::sqrt(1 - t * t) + b;
}
float Equations::EaseInOutCirc(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + b;
    t -= 2;
    return c / 2 * (std::sqrt(1 - t * t) + 1) + b;
}
float Equations::EaseOutInCirc(float t, float b, float c, float d) {
    return outIn<EaseOutCirc, EaseInCirc>(t, b, c, d);
}

// ---- elastic: period 0.3 d (in-out 0.45 d), amplitude c, phase shift a quarter period ------

float Equations::EaseInElastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    t /= d;
    if (t == 1) return b + c;
    // Period and shift are in the units of d, which is why t is multiplied by d again inside the
    // sine. The quarter-period shift puts the sine at -1 when the shifted t is 0, so the curve
    // arrives at c.
    float p = d * 0.3f;
    float s = p / 4;
    t -= 1;
    return -(c * pow2(10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
}
float Equations::EaseOutElastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    t /= d;
    // The decaying wave still has an amplitude of c / 1024 at the end, so the end value is
    // returned directly.
    if (t == 1) return b + c;
    float p = d * 0.3f;
    float s = p / 4;
    return c * pow2(-10 * t) * std::sin((t * d - s) * (2 * kPi) / p) + c + b;
}
float Equations::EaseInOutElastic(float t, float b, float c, float d) {
    if (t == 0) return b;
    t /= d / 2;
    if (t == 2) return b + c;
    float p = d * 0.45f;
    float s = p / 4;
    // t now runs from -1 to 1: the wave grows up to the middle and decays after it. At 0 both
    // formulas give c / 2.
    t -= 1;
    if (t < 0) return -0.5f * (c * pow2(10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
    return c * pow2(-10 * t) * std::sin((t * d - s) * (2 * kPi) / p) * 0.5f + c + b;
}
float Equations::EaseOutInElastic(float t, float b, float c, float d) {
    return outIn<EaseOutElastic, EaseInElastic>(t, b, c, d);
}

// ---- back ----------------------------------------------------------------------------------

float Equations::EaseInBack(float t, float b, float c, float d) {
    t /= d;
    // The bracket is negative for small t, so the value first moves away from the target: halfway
    // it stands at about -0.088 c.
    return c * t * t * ((kBack + 1) * t - kBack) + b;
}
float Equations::EaseOutBack(float t, float b, float c, float d) {
    t = t / d - 1;
    return c * (t * t * ((kBack + 1) * t + kBack) + 1) + b;
}
float Equations::EaseInOutBack(float t, float b, float c, float d) {
    t /= d / 2;
    if (t < 1) return c / 2 * (t * t * ((kBackInOut + 1) * t - kBackInOut)) + b;
    t -= 2;
    return c / 2 * (t * t * ((kBackInOut + 1) * t + kBackInOut) + 2) + b;
}
float Equations::EaseOutInBack(float t, float b, float c, float d) {
    return outIn<EaseOutBack, EaseInBack>(t, b, c, d);
}

// ---- bounce --------------------------------------------------------------------------------

float Equations::EaseOutBounce(float t, float b, float c, float d) {
    t /= d;
    // 7.5625 is 2.75 squared, so the first arc reaches exactly c at t = 1 / 2.75. The later arcs
    // dip to 0.75, 0.9375 and 0.984375 of c and return to c at their edges; for the second, 7.5625
    // x (0.5 / 2.75)^2 + 0.75 = 1. Changing one of these constants alone breaks the joins.
    if (t < 1 / 2.75f) return c * (7.5625f * t * t) + b;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return c * (7.5625f * t * t + 0.75f) + b;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return c * (7.5625f * t * t + 0.9375f) + b;
    }
    t -= 2.625f / 2.75f;
    return c * (7.5625f * t * t + 0.984375f) + b;
}
float Equations::EaseInBounce(float t, float b, float c, float d) {
    // The out curve played backwards and turned over. It runs from 0, with b added afterwards, so
    // that the subtraction from c involves the change alone.
    return c - EaseOutBounce(d - t, 0, c, d) + b;
}
float Equations::EaseInOutBounce(float t, float b, float c, float d) {
    // Each half is computed from 0 at full size and then halved; b stays outside so that it is not
    // halved too.
    if (t < d / 2) return EaseInBounce(t * 2, 0, c, d) * 0.5f + b;
    return EaseOutBounce(t * 2 - d, 0, c, d) * 0.5f + c * 0.5f + b;
}
float Equations::EaseOutInBounce(float t, float b, float c, float d) {
    return outIn<EaseOutBounce, EaseInBounce>(t, b, c, d);
}

// ---- the table -----------------------------------------------------------------------------

const std::array<Equations::Curve, kEaseCount>& Equations::Curves() {
    // Indexed by the Ease number, so the order must match the enum: entry 38 is EaseOutBounce. An
    // entry left out would shift those after it and leave a null pointer at the end, without a
    // compile error.
    static const std::array<Curve, kEaseCount> table = {
        &Linear,          &EaseInQuad,       &EaseOutQuad,      &EaseInOutQuad,  &EaseOutInQuad,
        &EaseInCubic,     &EaseOutCubic,     &EaseInOutCubic,   &EaseOutInCubic, &EaseInQuart,
        &EaseOutQuart,    &EaseInOutQuart,   &EaseOutInQuart,   &EaseInQuint,    &EaseOutQuint,
        &EaseInOutQuint,  &EaseOutInQuint,   &EaseInSine,       &EaseOutSine,    &EaseInOutSine,
        &EaseOutInSine,   &EaseInExpo,       &EaseOutExpo,      &EaseInOutExpo,  &EaseOutInExpo,
        &EaseInCirc,      &EaseOutCirc,      &EaseInOutCirc,    &EaseOutInCirc,  &EaseInElastic,
        &EaseOutElastic,  &EaseInOutElastic, &EaseOutInElastic, &EaseInBack,     &EaseOutBack,
        &EaseInOutBack,   &EaseOutInBack,    &EaseInBounce,     &EaseOutBounce,  &EaseInOutBounce,
        &EaseOutInBounce,
    };
    return table;
}

float Equations::ChangeFloat(float t, float b, float c, float d, Ease ease) {
    int i = static_cast<int>(ease);
    if (i < 0 || i >= kEaseCount) {
        // Scene files cannot hold such a value; only code can pass one. Said once, not per frame.
        static bool reported = false;
        // The flag is shared by all calls, so after the first report other bad numbers also return
        // b silently.
        if (!std::exchange(reported, true))
            eng::Log::error("Equations: easing " + std::to_string(i) +
                            " is not a curve (0 to 40); the value stays where it starts");
        return b;
    }
    return Curves()[i](t, b, c, d);
}

eng::Vec3 Equations::ChangeVector(float t, eng::Vec3 b, eng::Vec3 c, float d, Ease ease) {
    // Runs one axis and replaces NaN with 0, not with the start value. Linear at t = 0 with d = 0
    // computes 0 / 0 and ends up here; an infinite result passes through unchanged.
    auto one = [&](float bi, float ci) {
        float v = ChangeFloat(t, bi, ci, d, ease);
        return std::isnan(v) ? 0.f : v;
    };
    return {one(b.x, c.x), one(b.y, c.y), one(b.z, c.z)};
}

}  // namespace game
