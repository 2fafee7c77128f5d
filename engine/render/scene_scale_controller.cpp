/*
 * Frame timings are gathered in windows of 20 and judged by their medians, so a single hitch does
 * not change the scale. judge() moves at most one level per window, and checks a step down just
 * taken first, since undoing it ends the judgement.
 */
#include "engine/render/scene_scale_controller.h"

#include <algorithm>

namespace eng {

namespace {

constexpr int kMaxUpAfter = 64;
// A size up that is still slow within this many windows counts as too slow.
constexpr int kProbeWindows = 2;

// Takes a copy because nth_element reorders it; v must not be empty. For 20 values this is the
// 11th smallest, not an average of two.
double median(std::vector<double> v) {
    auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

}  // namespace

const std::vector<float>& SceneScaleController::levels() {
    static const std::vector<float> l{1.0f, 0.8f, 0.65f, 0.5f};
    return l;
}

float SceneScaleController::onFrame(double intervalMs, double workMs) {
    intervals_.push_back(intervalMs);
    work_.push_back(workMs);
    if (intervals_.size() >= kWindow) {
        judge(median(intervals_), median(work_));
        restartWindow();
    }
    return scale();
}

void SceneScaleController::restartWindow() {
    intervals_.clear();
    work_.clear();
}

void SceneScaleController::judge(double intervalMs, double workMs) {
    ++windowsAtLevel_;
    if (holdWindows_ > 0) --holdWindows_;
    // The first window after a step down: undone when the frames came no faster.
    if (beforeStepMs_ > 0) {
        const double before = beforeStepMs_;
        beforeStepMs_ = 0;
        // After a step taken at 30 ms, a median above 27 ms undoes it.
        if (intervalMs > before * kGain && level_ > 0) {
            --level_;
            windowsAtLevel_ = 0;
            fastWindows_ = 0;
            holdWindows_ = kUselessStepWait;
            return;
        }
    }
    const bool slow = intervalMs > kSlowMs && workMs < intervalMs * kWorkShare;
    if (slow) {
        fastWindows_ = 0;
        // Each size up that fails this early doubles the wait: 4, 8, 16, up to 64 fast windows.
        if (probing_ && windowsAtLevel_ <= kProbeWindows)
            upAfter_ = std::min(kMaxUpAfter, upAfter_ * 2);
        probing_ = false;
        if (level_ + 1 < levels().size() && holdWindows_ == 0) {
            ++level_;
            windowsAtLevel_ = 0;
            beforeStepMs_ = intervalMs;
        }
        return;
    }
    if (probing_ && windowsAtLevel_ > kProbeWindows) probing_ = false;
    // Fast windows must be consecutive: one at 18 ms or more starts the count again.
    if (intervalMs >= kFastMs || level_ == 0) {
        fastWindows_ = 0;
        return;
    }
    if (++fastWindows_ >= upAfter_) {
        --level_;
        fastWindows_ = 0;
        windowsAtLevel_ = 0;
        probing_ = true;
    }
}

}  // namespace eng
