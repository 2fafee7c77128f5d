#include "engine/audio/limiter.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// The level a peak above the threshold is brought down to: tangent to the identity at the
// threshold, rising towards the ceiling.
float shaped(float peak) {
    constexpr float span = Limiter::kCeiling - Limiter::kThreshold;
    return Limiter::kThreshold + span * std::tanh((peak - Limiter::kThreshold) / span);
}
// A reduction below this is none: a quiet signal after a loud one comes back exact.
constexpr float kNoReduction = 1e-5f;
}  // namespace

Limiter::Limiter(int sampleRate)
    : releaseKeep_(std::exp(-1.0f / (kReleaseSeconds * float(std::max(1, sampleRate))))) {}

void Limiter::process(float* stereo, int frames) {
    for (int i = 0; i < frames; ++i) {
        float& l = stereo[2 * i];
        float& r = stereo[2 * i + 1];
        // Not-a-number would poison the gain for good; it is silence here.
        if (!(l == l)) l = 0.0f;
        if (!(r == r)) r = 0.0f;
        const float peak = std::max(std::fabs(l), std::fabs(r));
        const float wanted = peak > kThreshold ? shaped(peak) / peak : 1.0f;
        // The release works on the reduction (1 - gain), which keeps its precision as it nears
        // 0 where the gain itself would stall a little below 1.
        if (reduction_ > 0.0f) {
            reduction_ *= releaseKeep_;
            if (reduction_ < kNoReduction) reduction_ = 0.0f;
        }
        reduction_ = std::max(reduction_, 1.0f - wanted);
        if (reduction_ == 0.0f) continue;
        const float gain = 1.0f - reduction_;
        l *= gain;
        r *= gain;
    }
}

}  // namespace eng
