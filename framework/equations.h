#pragma once
// The framework's easing curves in Penner's form: each takes (t, b, c, d) — elapsed time, start
// value, total change, duration — and returns the value at t. Time is not held within 0..d:
// outside it the curves extrapolate as their formulas do.
//
// These are not the engine tweening package's curves (engine/tween/ease.h): the exponential
// ones stop short of their ends by a thousandth (EaseInExpo ends at b + 0.999c), they take the
// start value and change directly, and every family has an out-in variant.
#include <array>

#include "engine/core/math.h"
#include "framework/ease.h"

namespace game {

class Equations {
  public:
    Equations() = delete;

    using Curve = float (*)(float t, float b, float c, float d);

    // The curve of ease applied to the four numbers. An ease outside 0 to 40 is a programming
    // fault: it is logged and gives b (no change) rather than reading outside the table.
    static float ChangeFloat(float t, float b, float c, float d, Ease ease);
    // The curve applied to each component of b and c separately; a component that comes out
    // as not-a-number becomes 0.
    static eng::Vec3 ChangeVector(float t, eng::Vec3 b, eng::Vec3 c, float d, Ease ease);

    // The table, indexed by the Ease value, built on first use.
    static const std::array<Curve, kEaseCount>& Curves();

    static float Linear(float t, float b, float c, float d);

    static float EaseInQuad(float t, float b, float c, float d);
    static float EaseOutQuad(float t, float b, float c, float d);
    static float EaseInOutQuad(float t, float b, float c, float d);
    static float EaseOutInQuad(float t, float b, float c, float d);
    static float EaseInCubic(float t, float b, float c, float d);
    static float EaseOutCubic(float t, float b, float c, float d);
    static float EaseInOutCubic(float t, float b, float c, float d);
    static float EaseOutInCubic(float t, float b, float c, float d);
    static float EaseInQuart(float t, float b, float c, float d);
    static float EaseOutQuart(float t, float b, float c, float d);
    static float EaseInOutQuart(float t, float b, float c, float d);
    static float EaseOutInQuart(float t, float b, float c, float d);
    static float EaseInQuint(float t, float b, float c, float d);
    static float EaseOutQuint(float t, float b, float c, float d);
    static float EaseInOutQuint(float t, float b, float c, float d);
    static float EaseOutInQuint(float t, float b, float c, float d);

    static float EaseInSine(float t, float b, float c, float d);
    static float EaseOutSine(float t, float b, float c, float d);
    static float EaseInOutSine(float t, float b, float c, float d);
    static float EaseOutInSine(float t, float b, float c, float d);

    static float EaseInExpo(float t, float b, float c, float d);
    static float EaseOutExpo(float t, float b, float c, float d);
    static float EaseInOutExpo(float t, float b, float c, float d);
    static float EaseOutInExpo(float t, float b, float c, float d);

    static float EaseInCirc(float t, float b, float c, float d);
    static float EaseOutCirc(float t, float b, float c, float d);
    static float EaseInOutCirc(float t, float b, float c, float d);
    static float EaseOutInCirc(float t, float b, float c, float d);

    static float EaseInElastic(float t, float b, float c, float d);
    static float EaseOutElastic(float t, float b, float c, float d);
    static float EaseInOutElastic(float t, float b, float c, float d);
    static float EaseOutInElastic(float t, float b, float c, float d);

    static float EaseInBack(float t, float b, float c, float d);
    static float EaseOutBack(float t, float b, float c, float d);
    static float EaseInOutBack(float t, float b, float c, float d);
    static float EaseOutInBack(float t, float b, float c, float d);

    static float EaseInBounce(float t, float b, float c, float d);
    static float EaseOutBounce(float t, float b, float c, float d);
    static float EaseInOutBounce(float t, float b, float c, float d);
    static float EaseOutInBounce(float t, float b, float c, float d);
};

}  // namespace game
