// The scene's share of the canvas following the frame rate.
#include "engine/render/scene_scale_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using eng::SceneScaleController;

namespace {

// Feeds `windows` full windows of frames of the same interval and work; returns the scale.
float feed(SceneScaleController& c, int windows, double intervalMs, double workMs) {
    float s = c.scale();
    for (size_t i = 0; i < windows * SceneScaleController::kWindow; ++i)
        s = c.onFrame(intervalMs, workMs);
    return s;
}

const std::vector<float>& levels = SceneScaleController::levels();

}  // namespace

// Frames of a display whose interval is a fixed part plus a part growing with the pixels
// drawn: runs `windows` windows and returns the share of them spent at each scale.
std::map<float, double> ride(SceneScaleController& c, int windows, double fixedMs, double pixelMs,
                             double workMs) {
    std::map<float, double> share;
    for (int w = 0; w < windows; ++w) {
        const float s = c.scale();
        share[s] += 1.0 / windows;
        feed(c, 1, std::max(16.7, fixedMs + pixelMs * s * s), workMs);
    }
    return share;
}

TEST(SceneScaleController, StepsDownOnlyWhenFewerPixelsBringFasterFrames) {
    struct Case {
        const char* what;
        double fixedMs, pixelMs, workMs;
        float mostly;    // the scale most windows are drawn at
        double atLeast;  // the share of windows at it
    };
    const Case cases[] = {
        {"at the display's pace", 10, 6, 4, 1.0f, 1.0},
        {"20 a second, waiting on the pixels", 5, 45, 4, 0.5f, 0.7},
        {"just slower than 50 a second, waiting on the pixels", 4, 17, 4, 0.8f, 0.7},
        {"20 a second whatever the size", 50, 0, 4, 1.0f, 0.9},
        {"20 a second, the game's own work the cause", 10, 40, 40, 1.0f, 1.0},
        {"between the thresholds", 19, 0, 4, 1.0f, 1.0},
    };
    for (const Case& c : cases) {
        SceneScaleController ctl;
        auto share = ride(ctl, 200, c.fixedMs, c.pixelMs, c.workMs);
        EXPECT_GE(share[c.mostly], c.atLeast) << c.what;
    }
    // Waiting on pixels at 20 a second: one window per step down to the smallest size.
    SceneScaleController ctl;
    const std::vector<float>& l = SceneScaleController::levels();
    for (size_t i = 1; i < l.size(); ++i) {
        feed(ctl, 1, 50.0 * ctl.scale() * ctl.scale(), 4);
        EXPECT_FLOAT_EQ(ctl.scale(), l[i]);
    }
}

TEST(SceneScaleController, OneLongFrameInAWindowDoesNotCount) {
    SceneScaleController ctl;
    for (size_t i = 0; i < 5 * SceneScaleController::kWindow; ++i)
        ctl.onFrame(i % SceneScaleController::kWindow == 3 ? 400 : 16.7, 3);
    EXPECT_FLOAT_EQ(ctl.scale(), 1.0f);
}

TEST(SceneScaleController, TriesTheSizeUpAgainAndWaitsLongerEachTimeItIsTooSlow) {
    SceneScaleController ctl;
    feed(ctl, 1, 40, 4);
    ASSERT_FLOAT_EQ(ctl.scale(), levels[1]);
    // At the display's pace the size up comes back after a few windows.
    int windows = 0;
    while (ctl.scale() != levels[0] && windows < 100) feed(ctl, 1, 16.7, 4), ++windows;
    EXPECT_FLOAT_EQ(ctl.scale(), levels[0]);
    EXPECT_GE(windows, 2);
    // Too slow there right away: back down, and the next try waits twice as long.
    feed(ctl, 1, 30, 4);
    ASSERT_FLOAT_EQ(ctl.scale(), levels[1]);
    int again = 0;
    while (ctl.scale() != levels[0] && again < 100) feed(ctl, 1, 16.7, 4), ++again;
    EXPECT_EQ(again, 2 * windows);
    // A size that held for a while and then grew slow (a heavier part of the course) does not
    // lengthen the wait.
    feed(ctl, 5, 16.7, 4);
    feed(ctl, 1, 30, 4);
    ASSERT_FLOAT_EQ(ctl.scale(), levels[1]);
    int third = 0;
    while (ctl.scale() != levels[0] && third < 100) feed(ctl, 1, 16.7, 4), ++third;
    EXPECT_EQ(third, again);
}
