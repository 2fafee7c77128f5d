#include "gl_fixture.h"

#include <map>

#include "engine/render/gl_api.h"
#include "tests/support/virtual_display.h"

namespace tbtest {

namespace {

std::map<bool, GlContext>* g_contexts = nullptr;

// Windows and contexts go before their display server does.
void closeContexts() {
    if (g_contexts) g_contexts->clear();
}

}  // namespace

GlContext& glContext(int width, int height, bool gles) {
    static std::map<bool, GlContext> contexts;
    g_contexts = &contexts;
    auto it = contexts.find(gles);
    if (it != contexts.end()) {
        GlContext& c = it->second;
        if (c.window) {
            // Contexts take turns; the entry points are resolved again for the one made current.
            c.window->makeCurrent();
            eng::gl::load(&eng::Window::glProcAddress);
            c.window->setSize(width, height);
        }
        return c;
    }
    GlContext& ctx = contexts[gles];
    if (!ensureDisplay("1280x720x24", &ctx.error)) return ctx;
    static const bool closedAtExit = std::atexit(closeContexts) == 0;
    (void)closedAtExit;
    eng::WindowConfig cfg;
    cfg.width = width;
    cfg.height = height;
    cfg.hidden = true;
    cfg.vsync = false;
    cfg.resizable = false;
    cfg.preferGles = gles;
    ctx.window = eng::Window::open(cfg, &ctx.error);
    if (!ctx.window) return ctx;
    ctx.renderer = eng::createGlRenderer(&eng::Window::glProcAddress, &ctx.error);
    return ctx;
}

}  // namespace tbtest
