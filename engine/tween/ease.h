#pragma once
// The standard easing curves. Each maps progress t in [0, 1] to an eased fraction that is 0 at
// t = 0 and 1 at t = 1; back and elastic curves overshoot in between (below 0 or above 1).
// The formulas are the usual Penner curves in normalised form: back with an overshoot of
// 1.70158 (in-out: 1.70158 x 1.525), elastic with period 0.3 (in-out: 0.45) and amplitude 1,
// bounce with the factor 7.5625 and breaks at 1/2.75, 2/2.75 and 2.5/2.75.
#include <optional>
#include <string_view>

namespace eng {

// clang-format off
enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};
// clang-format on

constexpr int kEaseCount = int(Ease::InOutBounce) + 1;

// The eased fraction at progress t; t is held within [0, 1].
float evaluate(Ease ease, float t);

// "OutBack" and the like (the enumerator's name), for scene fields and logs.
std::string_view easeName(Ease ease);
std::optional<Ease> easeFromName(std::string_view name);

}  // namespace eng
