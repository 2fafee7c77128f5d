#pragma once
// The drawing back end. The render system prepares a SceneFrame (culled and sorted camera
// passes) and hands it, with the 2D overlays, to a Renderer: the OpenGL one in a window, or
// the null one in headless runs, which does nothing at all.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/batch2d.h"
#include "engine/render/render_types.h"

namespace eng {

// Fills a 2D batch each time the frame is drawn (once on screen, again for each capture, with
// the batch's pixel scale set to the capture factor).
using OverlayFn = std::function<void(Batch2D&)>;

struct RenderStats {
    int passes = 0;
    int drawCalls = 0;
    int shadowDrawCalls = 0;
    uint64_t triangles = 0;
    int batch2dCommands = 0;
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual bool isNull() const = 0;
    virtual const char* name() const = 0;

    // Draws the frame and then the overlays into the window's drawable of width x height pixels.
    virtual void render(const SceneFrame& frame, const std::vector<OverlayFn>& overlays, int width,
                        int height) = 0;
    // The same with the overlays already filled, each at pixel scale 1 for this size.
    virtual void renderFilled(const SceneFrame& frame, const std::vector<Batch2D>& overlays,
                              int width, int height) = 0;
    // Draws the same frame off screen at factor times the size and writes it as a PNG file.
    virtual bool capturePng(const SceneFrame& frame, const std::vector<OverlayFn>& overlays,
                            int width, int height, int factor, const std::string& path,
                            std::string* error) = 0;
    // The pixels of the frame last drawn on screen, RGBA rows from the bottom.
    virtual bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height) = 0;

    virtual RenderStats stats() const { return {}; }

    // Draws the camera passes into a target of this fraction of the drawable's size and scales
    // that up to fill it, while the overlays stay at full size: a cheaper frame where filling
    // pixels is what limits the frame rate. Held to [0.25, 1]; 1 (the default) draws at full size.
    virtual void setSceneScale(float scale) { (void)scale; }
    virtual float sceneScale() const { return 1.0f; }
};

class NullRenderer final : public Renderer {
  public:
    bool isNull() const override { return true; }
    const char* name() const override { return "null"; }
    void render(const SceneFrame&, const std::vector<OverlayFn>&, int, int) override {}
    void renderFilled(const SceneFrame&, const std::vector<Batch2D>&, int, int) override {}
    bool capturePng(const SceneFrame&, const std::vector<OverlayFn>&, int, int, int,
                    const std::string&, std::string* error) override {
        if (error) *error = "no image without a graphics context";
        return false;
    }
    bool readFrame(std::vector<uint8_t>&, int& w, int& h) override {
        w = h = 0;
        return false;
    }
};

// The OpenGL renderer for the context current on this thread (OpenGL 3.3 core or OpenGL ES
// 3.0, told apart by the context's version string). `loader` resolves entry points, e.g.
// Window::glProcAddress. Null with a reason when the context lacks something needed.
using GlProcLoader = void* (*)(const char* name);
std::unique_ptr<Renderer> createGlRenderer(GlProcLoader loader, std::string* error);

// Writes RGBA pixels (rows from the bottom) as an RGB PNG; false when the file cannot be written.
bool writePng(const std::string& path, const uint8_t* rgba, int width, int height);

}  // namespace eng
