#pragma once
// A plain description of one tween (its length, delay, curve and kind), settable in a scene
// as a record. Init gives it an id from the game time; CopyTween takes another's settings.
#include <cstdint>
#include <string>

#include "engine/scene/enum_names.h"
#include "engine/scene/field.h"
#include "framework/ease.h"

namespace game {

enum class TweenType : int32_t { TweenPosition = 0, TweenRotation = 1, TweenAlpha = 2 };
TB_ENUM_NAMES(TweenType, {0, "TweenPosition"}, {1, "TweenRotation"}, {2, "TweenAlpha"})

struct BaseTweenObject {
    float totalTime = 0;
    float delay = 0;
    Ease ease = Ease::Linear;
    TweenType tweenType = TweenType::TweenPosition;
    float startTime = 0;
    bool ended = false;
    bool canStart = false;
    std::string id;

    // id becomes "tween" followed by the current game time in seconds ("tween2.5").
    void Init();
    // Takes totalTime, delay, ease and tweenType from other.
    void CopyTween(const BaseTweenObject& other);

    static void reflect(eng::RecordReflector<BaseTweenObject>& r);
};

}  // namespace game
