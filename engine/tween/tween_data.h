#pragma once
// The record behind a Tween handle (internal to engine/tween).
#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/tween/ease.h"

namespace eng::detail {

enum class TweenProperty { LocalPosition, GraphicAlpha, GroupAlpha, FillAmount, Value };

struct TweenData {
    TweenProperty property = TweenProperty::Value;
    Ref<Component> target;
    // Numbers travel in a Vec3; single values use x.
    std::function<Vec3()> read;  // the start value, taken when the motion starts
    std::function<void(Vec3)> write;
    Vec3 from, to;
    bool fromFixed = false;  // value tweens: `from` is given, not read
    Ease ease = Ease::OutQuad;
    float duration = 0, delay = 0;
    bool ignoreTimeScale = false;
    double startGame = 0, startUnscaled = 0;  // the clocks when the tween was made
    bool started = false;
    bool done = false;
    std::function<void()> onComplete;
};

}  // namespace eng::detail
