#include "gl_fixture.h"

#include "engine/render/gl_api.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

namespace tbtest {

namespace {

pid_t g_xvfb = 0;
std::map<bool, GlContext>* g_contexts = nullptr;

void stopXvfb() {
    // Windows and contexts go before their display server does.
    if (g_contexts) g_contexts->clear();
    if (g_xvfb > 0) {
        kill(g_xvfb, SIGTERM);
        waitpid(g_xvfb, nullptr, 0);
        g_xvfb = 0;
    }
}

// Starts Xvfb on a free display number, which it reports through -displayfd.
bool startXvfb(std::string& error) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fds[0]);
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, 2);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        waitpid(pid, nullptr, 0);
        error = "Xvfb is not available";
        return false;
    }
    g_xvfb = pid;
    std::atexit(stopXvfb);
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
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
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !g_xvfb && !startXvfb(ctx.error)) return ctx;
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
