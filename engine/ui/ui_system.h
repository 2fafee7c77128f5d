#pragma once
// The interface in the frame loop (module "ui"). At the input step it lays out every root
// canvas for the current screen size and routes the pointers through the event system; when
// the frame is drawn it lays them out again (code may have moved things since) and draws
// them through the render system's 2D overlay, after the 3D scene. Headless runs lay out and
// route pointers the same way; only the drawing is skipped.
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/batch2d.h"
#include "engine/ui/event_system.h"

namespace eng {

class Canvas;
class RenderSystem;

class UISystem : public EngineSystem {
  public:
    UISystem();
    ~UISystem() override;
    static UISystem* current();

    void readInput() override;

    EventSystem& events() { return events_; }
    // Lays out every root canvas for a screen of width x height pixels; returns the raycast
    // targets in drawing order.
    std::vector<RaycastEntry> layout(float width, float height);
    // Draws every root canvas into the batch (laid out for the batch's size).
    void draw(Batch2D& batch);
    // Attaches drawing to the render system's overlays (done at module start when there is one).
    void attach(RenderSystem& render);

    // Graphics drawn by the last draw() (tests, benchmarks).
    int lastDrawnGraphics() const { return lastDrawn_; }

    // While on, the input step routes the pointers to the targets of the last layout rather
    // than laying the canvases out again: a resting window (no input and no change on screen
    // for a while) lays them out when it next looks at the frame, and input ends the rest.
    void holdLayout(bool on) { holdLayout_ = on; }

  private:
    EventSystem events_;
    RenderSystem* render_ = nullptr;
    int overlayId_ = 0;
    int lastDrawn_ = 0;
    bool holdLayout_ = false;
    UISystem* previous_ = nullptr;
};

struct ModuleConfig;
std::unique_ptr<EngineSystem> createUiSystem(const ModuleConfig& config);

}  // namespace eng
