#pragma once
// The drawing step of the frame loop: gathers the enabled cameras, the scene light and every
// enabled MeshRenderer with a mesh, culls and sorts per camera, draws through the renderer,
// then the 2D overlays (the interface), then takes the screenshots asked for this frame.
// With the null renderer it does nothing at all (screenshot requests are only recorded).
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/draw_list.h"
#include "engine/render/frame_signature.h"
#include "engine/render/renderer.h"
#include "engine/render/static_batcher.h"

namespace eng {

class Transform;

class RenderSystem : public EngineSystem {
  public:
    explicit RenderSystem(std::unique_ptr<Renderer> renderer);
    ~RenderSystem() override;
    static RenderSystem* current();

    void render() override;

    Renderer& renderer() { return *renderer_; }
    // Overlays draw in increasing order after the scene; returns an id for removal.
    int addOverlay(int order, OverlayFn fn);
    void removeOverlay(int id);

    // The frame as it was last prepared (tests, tools).
    const SceneFrame& lastFrame() const { return frame_; }
    // Still opaque geometry merged per area and material (engine/render/static_batcher.h).
    const StaticBatcher& batcher() const { return batcher_; }
    // Timing of the last frame in milliseconds: preparing (gather, cull, sort) and handing it
    // to the renderer (which for OpenGL includes the driver's share).
    double prepareMs() const { return prepareMs_; }
    double submitMs() const { return submitMs_; }

    // Builds the frame without drawing it (benchmarks of the CPU side, tests).
    void prepare(int width, int height);

    // With this on, a frame whose signature (engine/render/frame_signature.h) matches the one
    // last drawn is not drawn again: the window keeps showing it and need not be presented.
    // Screenshots, a new size or anything that moves, changes colour or text draws anew.
    void setSkipUnchangedFrames(bool on) { skipUnchanged_ = on; }
    // While on (and skipping), a frame that differs from the one on screen only in what the
    // scene draws, under the same cameras and the same interface, is not drawn either: the
    // window lets background motion wait while nobody uses it.
    void holdSceneOnlyFrames(bool on) { holdSceneOnly_ = on; }
    // While on (and skipping), frames are not even prepared: a resting window looks at what
    // the game would show only now and then, and draws nothing in between. A screenshot, or
    // a window whose contents were lost, still gets its frame.
    void skipLooking(bool on) { skipLooking_ = on; }
    // What the last render() found against the picture on screen: nothing new (or it did not
    // look), motion in the scene alone under the same cameras and interface, or a change to
    // the cameras, the interface or the size (the first frame counts as one).
    enum class Change { None, SceneOnly, View };
    Change lastChange() const { return lastChange_; }
    // The next frame is drawn whatever it holds (the window's contents were lost or exposed).
    void invalidate() { drawnOnce_ = false; }
    // Whether the last render() drew a new picture, which the window must then present.
    bool drewLastFrame() const { return drewLastFrame_; }
    // Frames drawn by the renderer since this system was made.
    long framesDrawn() const { return framesDrawn_; }

  private:
    const Mat4& worldMatrix(const Transform& t);
    void forgetOldWorldMatrices();
    std::vector<OverlayFn> overlayList() const;
    void fillOverlays(int width, int height);

    std::unique_ptr<Renderer> renderer_;
    SceneFrame frame_;
    std::vector<DrawItem> items_;
    std::vector<DrawOwner> owners_;
    StaticBatcher batcher_;
    // World matrices by transform, each taken afresh once per frame (the frame it was taken
    // in tells); kept between frames so that a steady scene allocates nothing.
    struct CachedWorld {
        uint64_t frame = 0;
        Mat4 world;
    };
    std::unordered_map<const Transform*, CachedWorld> worldCache_;
    uint64_t prepareCount_ = 0;
    size_t transformsThisFrame_ = 0;
    std::vector<PassScratch> passScratch_;
    struct Overlay {
        int id, order;
        OverlayFn fn;
    };
    std::vector<Overlay> overlays_;
    int nextOverlay_ = 1;
    std::vector<Batch2D> overlayBatches_;
    double prepareMs_ = 0, submitMs_ = 0;
    bool skipUnchanged_ = false, holdSceneOnly_ = false, skipLooking_ = false, drawnOnce_ = false,
         drewLastFrame_ = false;
    Change lastChange_ = Change::None;
    FrameSignature drawnSignature_;
    long framesDrawn_ = 0;
    RenderSystem* previous_ = nullptr;
};

struct ModuleConfig;
// A null renderer when headless, else OpenGL on the window's current context.
std::unique_ptr<EngineSystem> createRenderSystem(const ModuleConfig& config);

}  // namespace eng
