#pragma once
// The easing curves a scene picks for the framework tweener, stored by number (0 to 40).
// Scene files may give the name ("EaseOutBounce") or the number (38); a number outside 0 to 40
// is refused when the file loads.
#include <cstdint>

#include "engine/scene/enum_names.h"

namespace game {

// clang-format off
enum class Ease : int32_t {
    Linear = 0,
    EaseInQuad = 1, EaseOutQuad = 2, EaseInOutQuad = 3, EaseOutInQuad = 4,
    EaseInCubic = 5, EaseOutCubic = 6, EaseInOutCubic = 7, EaseOutInCubic = 8,
    EaseInQuart = 9, EaseOutQuart = 10, EaseInOutQuart = 11, EaseOutInQuart = 12,
    EaseInQuint = 13, EaseOutQuint = 14, EaseInOutQuint = 15, EaseOutInQuint = 16,
    EaseInSine = 17, EaseOutSine = 18, EaseInOutSine = 19, EaseOutInSine = 20,
    EaseInExpo = 21, EaseOutExpo = 22, EaseInOutExpo = 23, EaseOutInExpo = 24,
    EaseInCirc = 25, EaseOutCirc = 26, EaseInOutCirc = 27, EaseOutInCirc = 28,
    EaseInElastic = 29, EaseOutElastic = 30, EaseInOutElastic = 31, EaseOutInElastic = 32,
    EaseInBack = 33, EaseOutBack = 34, EaseInOutBack = 35, EaseOutInBack = 36,
    EaseInBounce = 37, EaseOutBounce = 38, EaseInOutBounce = 39, EaseOutInBounce = 40,
};

inline constexpr int kEaseCount = 41;

TB_ENUM_NAMES(Ease,
    {0, "Linear"},
    {1, "EaseInQuad"}, {2, "EaseOutQuad"}, {3, "EaseInOutQuad"}, {4, "EaseOutInQuad"},
    {5, "EaseInCubic"}, {6, "EaseOutCubic"}, {7, "EaseInOutCubic"}, {8, "EaseOutInCubic"},
    {9, "EaseInQuart"}, {10, "EaseOutQuart"}, {11, "EaseInOutQuart"}, {12, "EaseOutInQuart"},
    {13, "EaseInQuint"}, {14, "EaseOutQuint"}, {15, "EaseInOutQuint"}, {16, "EaseOutInQuint"},
    {17, "EaseInSine"}, {18, "EaseOutSine"}, {19, "EaseInOutSine"}, {20, "EaseOutInSine"},
    {21, "EaseInExpo"}, {22, "EaseOutExpo"}, {23, "EaseInOutExpo"}, {24, "EaseOutInExpo"},
    {25, "EaseInCirc"}, {26, "EaseOutCirc"}, {27, "EaseInOutCirc"}, {28, "EaseOutInCirc"},
    {29, "EaseInElastic"}, {30, "EaseOutElastic"}, {31, "EaseInOutElastic"},
    {32, "EaseOutInElastic"},
    {33, "EaseInBack"}, {34, "EaseOutBack"}, {35, "EaseInOutBack"}, {36, "EaseOutInBack"},
    {37, "EaseInBounce"}, {38, "EaseOutBounce"}, {39, "EaseInOutBounce"},
    {40, "EaseOutInBounce"})
// clang-format on

}  // namespace game
