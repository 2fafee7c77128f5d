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
// Closer to full gain than this is full gain: a quiet signal after a loud one comes back exact.
constexpr float kFullGain = 0.99999f;
}  // namespace

Limiter::Limiter(int sampleRate)
    : releaseStep_(1.0f - std::exp(-1.0f / (kReleaseSeconds * float(std::max(1, sampleRate))))) {}

void Limiter::process(float* stereo, int frames) {
    for (int i = 0; i < frames; ++i) {
        float& l = stereo[2 * i];
        float& r = stereo[2 * i + 1];
        // Not-a-number would poison the gain for good; it is silence here.
        if (!(l == l)) l = 0.0f;
        if (!(r == r)) r = 0.0f;
        const float peak = std::max(std::fabs(l), std::fabs(r));
        const float wanted = peak > kThreshold ? shaped(peak) / peak : 1.0f;
        if (gain_ < 1.0f) {
            gain_ += (1.0f - gain_) * releaseStep_;
            if (gain_ > kFullGain) gain_ = 1.0f;
        }
        gain_ = std::min(gain_, wanted);
        if (gain_ == 1.0f) continue;
        l *= gain_;
        r *= gain_;
    }
}

}  // namespace eng
