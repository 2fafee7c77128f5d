#pragma once
// A hidden window with an OpenGL context for drawing tests. Without a DISPLAY the fixture
// starts a private Xvfb server (and stops it at exit); without Xvfb the tests are skipped.
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/window.h"
#include "engine/render/renderer.h"

namespace tbtest {

struct GlContext {
    std::unique_ptr<eng::Window> window;
    std::unique_ptr<eng::Renderer> renderer;
    std::string error;
    bool ok() const { return renderer != nullptr; }
};

// The shared context (made on first use), sized width x height.
GlContext& glContext(int width = 320, int height = 180, bool gles = false);

// RGBA pixel access on a frame read back from the renderer (rows from the bottom).
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
};

}  // namespace tbtest
