#pragma once
// Picks the fraction of the drawable's size the 3D scene is drawn at (Renderer::setSceneScale)
// from how the frames come. Where frames arrive slower than 50 a second while the game's own
// work takes a small part of each, the display is waiting on the drawing: the scene steps down
// to fewer pixels. A step that brings no faster frames is undone (the pixels were not what
// the frames waited on) and not tried again for a while. Once frames keep the display's pace
// it tries the next size up again, waiting longer each time that size proved too slow. The
// interface is not scaled.
#include <cstddef>
#include <vector>

namespace eng {

class SceneScaleController {
  public:
    // The sizes it steps through, largest first.
    static const std::vector<float>& levels();

    // One frame that drew the scene: the milliseconds since the previous one was drawn, and
    // those of them spent in the game's own frame (input, game code, issuing the drawing).
    // Returns the scale to draw the next frames at.
    float onFrame(double intervalMs, double workMs);
    float scale() const { return levels()[level_]; }
    // Forgets the frames gathered since the last judgement (a gap that says nothing of the
    // drawing, or a scale the page fixed for a while).
    void restartWindow();

    // Frames judged together, by their medians.
    static constexpr size_t kWindow = 20;
    // Slower than this (50 frames a second), and the game's share under kWorkShare of it, the
    // frames wait on the drawing.
    static constexpr double kSlowMs = 20.0;
    static constexpr double kWorkShare = 0.6;
    // Faster than this the display's pace is kept (60 a second and more).
    static constexpr double kFastMs = 18.0;
    // A step down must make frames at least this much faster to be kept.
    static constexpr double kGain = 0.9;
    // Windows to wait before stepping down again after a step that brought nothing.
    static constexpr int kUselessStepWait = 30;

  private:
    void judge(double intervalMs, double workMs);

    std::vector<double> intervals_, work_;
    size_t level_ = 0;
    int fastWindows_ = 0;
    // Windows at the display's pace before trying the next size up; doubles each time the
    // size up proved too slow right away.
    int upAfter_ = 4;
    int windowsAtLevel_ = 0;
    bool probing_ = false;     // stepped up and not yet shown to hold
    double beforeStepMs_ = 0;  // the interval that made it step down, until the next window
    int holdWindows_ = 0;      // windows left before another step down may be tried
};

}  // namespace eng
