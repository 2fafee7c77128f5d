// The window of the browser build: the page's canvas with a WebGL 2 context. The browser calls
// back on the main thread between frames; the callbacks queue plain window events that
// pollEvents hands on, as the desktop window does with SDL's. The canvas follows the page's size
// (and so the phone's orientation) in device pixels; every finger is its own touch; the first
// touch asks for the full screen; the page's back navigation is the back key ("Escape").
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/window.h"

namespace eng {

namespace {

constexpr const char* kCanvas = "#canvas";
// Phones report up to three device pixels per CSS pixel; drawing more than two of them costs
// fill rate that nobody sees.
constexpr double kMaxPixelRatio = 2.0;

}  // namespace

// The page side: the back button, and what the first touch starts. A back navigation moves
// to the entry pushed here, which counts a back press and pushes the entry again, so the page
// itself is never left by it.
// clang-format off
EM_JS(void, tb_web_install_page_hooks, (), {
    Module.tbBackPresses = 0;
    try {
        history.pushState({trialbike : 1}, "");
        window.addEventListener("popstate", function() {
            Module.tbBackPresses++;
            history.pushState({trialbike : 1}, "");
        });
        // clang-format on
    } catch (e) {
    }
    var first = function() {
        window.removeEventListener("touchend", first, true);
        window.removeEventListener("mouseup", first, true);
        var el = document.documentElement;
        var full = el.requestFullscreen || el.webkitRequestFullscreen;
        if (full && !document.fullscreenElement) {
            try {
                var p = full.call(el);
                if (p && p.catch) p.catch(function(){});
            } catch (e) {
            }
        }
        // Some browsers ask the player before they report the device's motion.
        if (typeof DeviceMotionEvent != "undefined" && DeviceMotionEvent.requestPermission)
            DeviceMotionEvent.requestPermission().catch(function(){});
    };
    window.addEventListener("touchend", first, true);
    window.addEventListener("mouseup", first, true);
});

// clang-format off
EM_JS(int, tb_web_take_back_presses, (), {
    var n = Module.tbBackPresses | 0;
    Module.tbBackPresses = 0;
    return n;
});
// clang-format on

// The angle the screen is turned from the device's natural orientation, counterclockwise.
// clang-format off
EM_JS(int, tb_web_screen_angle, (), {
    if (screen.orientation && typeof screen.orientation.angle == "number")
        return screen.orientation.angle;
    return typeof window.orientation == "number" ? window.orientation : 0;
});
// clang-format on

namespace {

// What the browser's callbacks fill in, between frames.
struct WebCanvas {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::vector<WindowEvent> queued;
    int width = 0, height = 0;  // the canvas in device pixels
    double cssW = 1, cssH = 1;  // and in CSS pixels
    bool backHeld = false;
    bool fullscreen = false;  // as the browser last reported it

    // Sizes the canvas to its CSS box times the pixel ratio; true when that changed the size.
    bool fitCanvas() {
        double w = 0, h = 0;
        emscripten_get_element_css_size(kCanvas, &w, &h);
        if (!(w > 0) || !(h > 0)) return false;
        const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
        const int pw = std::max(1, int(std::lround(w * ratio)));
        const int ph = std::max(1, int(std::lround(h * ratio)));
        cssW = w;
        cssH = h;
        if (pw == width && ph == height) return false;
        emscripten_set_canvas_element_size(kCanvas, pw, ph);
        width = pw;
        height = ph;
        return true;
    }

    // Page coordinates on the canvas (CSS pixels, y down) to drawable pixels, y up.
    float px(double x) const { return float(x * width / cssW); }
    float py(double y) const { return float(height - y * height / cssH); }

    void push(WindowEventType type) {
        WindowEvent e;
        e.type = type;
        queued.push_back(std::move(e));
    }
};

// The game's name for a key, from the layout-independent KeyboardEvent.code; empty for keys it
// does not use.
std::string webKeyName(const char* code) {
    std::string c = code;
    if (c.size() == 4 && c.rfind("Key", 0) == 0) return c.substr(3);
    if (c.size() == 6 && c.rfind("Digit", 0) == 0) return c.substr(5);
    if (c.size() >= 2 && c.size() <= 3 && c[0] == 'F' && std::isdigit((unsigned char)c[1])) {
        int n = std::atoi(c.c_str() + 1);
        if (n >= 1 && n <= 12) return c;
    }
    static const std::pair<const char*, const char*> names[] = {
        {"ArrowUp", "Up"},
        {"ArrowDown", "Down"},
        {"ArrowLeft", "Left"},
        {"ArrowRight", "Right"},
        {"Space", "Space"},
        {"Escape", "Escape"},
        {"Enter", "Return"},
        {"NumpadEnter", "Return"},
        {"Backspace", "Backspace"},
        {"Tab", "Tab"},
        {"ShiftLeft", "LeftShift"},
        {"ShiftRight", "RightShift"},
        {"ControlLeft", "LeftControl"},
        {"ControlRight", "RightControl"},
    };
    for (const auto& [from, to] : names)
        if (c == from) return to;
    return {};
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    auto* impl = static_cast<WebCanvas*>(user);
    std::string name = webKeyName(e->code);
    if (name.empty()) return EM_FALSE;
    if (!(type == EMSCRIPTEN_EVENT_KEYDOWN && e->repeat)) {
        WindowEvent w;
        w.type =
            type == EMSCRIPTEN_EVENT_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
        w.key = name;
        impl->queued.push_back(std::move(w));
    }
    // The page must not scroll or move its focus on the game's keys; the function keys stay
    // the browser's.
    return name[0] == 'F' && name.size() > 1 ? EM_FALSE : EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* impl = static_cast<WebCanvas*>(user);
    WindowEvent w;
    w.type = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? WindowEventType::MouseDown
             : type == EMSCRIPTEN_EVENT_MOUSEUP ? WindowEventType::MouseUp
                                                : WindowEventType::MouseMove;
    w.button = e->button;
    w.x = impl->px(double(e->targetX));
    w.y = impl->py(double(e->targetY));
    impl->queued.push_back(std::move(w));
    return EM_TRUE;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* impl = static_cast<WebCanvas*>(user);
    const WindowEventType kind = type == EMSCRIPTEN_EVENT_TOUCHSTART ? WindowEventType::TouchDown
                                 : type == EMSCRIPTEN_EVENT_TOUCHMOVE
                                     ? WindowEventType::TouchMove
                                     : WindowEventType::TouchUp;  // end and cancel
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        WindowEvent w;
        w.type = kind;
        w.touchId = int64_t(t.identifier);
        w.x = impl->px(double(t.targetX));
        w.y = impl->py(double(t.targetY));
        impl->queued.push_back(std::move(w));
    }
    // Handled here: the browser neither scrolls, zooms nor makes mouse events of it.
    return EM_TRUE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void* user) {
    auto* impl = static_cast<WebCanvas*>(user);
    if (impl->fitCanvas()) {
        WindowEvent w;
        w.type = WindowEventType::Resize;
        w.width = impl->width;
        w.height = impl->height;
        impl->queued.push_back(std::move(w));
    }
    return EM_FALSE;
}

EM_BOOL onFullscreen(int, const EmscriptenFullscreenChangeEvent* e, void* user) {
    static_cast<WebCanvas*>(user)->fullscreen = e->isFullscreen;
    return onResize(0, nullptr, user);
}

EM_BOOL onFocus(int type, const EmscriptenFocusEvent*, void* user) {
    static_cast<WebCanvas*>(user)->push(
        type == EMSCRIPTEN_EVENT_BLUR ? WindowEventType::FocusLost : WindowEventType::FocusGained);
    return EM_FALSE;
}

// The browser reports the reaction to gravity in m/s² along the device's own axes; the game
// reads acceleration in units of g, with the screen's axes (x right, y up, z out of it), and
// -1 on z when the phone lies flat on its back.
EM_BOOL onMotion(int, const EmscriptenDeviceMotionEvent* e, void* user) {
    if (!(e->supportedFields &
          EMSCRIPTEN_DEVICE_MOTION_EVENT_SUPPORTS_ACCELERATION_INCLUDING_GRAVITY))
        return EM_FALSE;
    constexpr double kG = 9.80665;
    const double a = tb_web_screen_angle() * M_PI / 180.0;
    const double dx = e->accelerationIncludingGravityX, dy = e->accelerationIncludingGravityY;
    const double sx = dx * std::cos(a) - dy * std::sin(a);
    const double sy = dx * std::sin(a) + dy * std::cos(a);
    WindowEvent w;
    w.type = WindowEventType::Acceleration;
    w.x = float(-sx / kG);
    w.y = float(-sy / kG);
    w.z = float(-e->accelerationIncludingGravityZ / kG);
    static_cast<WebCanvas*>(user)->queued.push_back(std::move(w));
    return EM_FALSE;
}

}  // namespace

struct Window::Impl : WebCanvas {};

std::unique_ptr<Window> Window::open(const WindowConfig& cfg, std::string* error) {
    std::unique_ptr<Window> w(new Window());
    w->impl_ = std::make_unique<Impl>();
    Impl& impl = *w->impl_;
    impl.fitCanvas();
    // The page (web/index.html) may have made the canvas's context already, with these same
    // attributes; the browser then hands that one back.
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_TRUE;
    attrs.antialias = EM_FALSE;  // the renderer resolves its own multisampled target
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    // The renderer keeps to WebGL 2's core; turning every extension on would ask the browser
    // for each of them, one wait on its GPU process apiece, before the first frame.
    attrs.enableExtensionsByDefault = EM_FALSE;
    impl.context = emscripten_webgl_create_context(kCanvas, &attrs);
    if (impl.context <= 0) {
        if (error) *error = "this browser has no WebGL 2";
        return nullptr;
    }
    emscripten_webgl_make_context_current(impl.context);
    w->gles_ = true;
    w->vsync_ = true;  // the browser draws at the display's pace

    void* self = static_cast<WebCanvas*>(&impl);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, onKey);
    emscripten_set_mousedown_callback(kCanvas, self, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(kCanvas, self, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(kCanvas, self, EM_TRUE, onMouse);
    emscripten_set_touchstart_callback(kCanvas, self, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, self, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, self, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, self, EM_TRUE, onTouch);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, onResize);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_FALSE,
                                             onFullscreen);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, onFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, onFocus);
    emscripten_set_devicemotion_callback(self, EM_FALSE, onMotion);
    tb_web_install_page_hooks();
    w->fullscreen_ = false;
    (void)cfg;  // the page, not the program, sizes the canvas
    return w;
}

Window::~Window() {
    if (!impl_) return;
    emscripten_html5_remove_all_event_listeners();
    if (impl_->context > 0) emscripten_webgl_destroy_context(impl_->context);
}

bool Window::pollEvents(std::vector<WindowEvent>& out) {
    // Canvas size changes that came without a resize event (a style change of the page).
    WindowEvent resize;
    if (impl_->fitCanvas()) {
        resize.type = WindowEventType::Resize;
        resize.width = impl_->width;
        resize.height = impl_->height;
        impl_->queued.push_back(resize);
    }
    // A back press is the back key going down now and coming up at the next poll, so that the
    // game sees one press.
    if (impl_->backHeld) {
        WindowEvent up;
        up.type = WindowEventType::KeyUp;
        up.key = "Escape";
        impl_->queued.push_back(std::move(up));
        impl_->backHeld = false;
    } else if (tb_web_take_back_presses() > 0) {
        WindowEvent down;
        down.type = WindowEventType::KeyDown;
        down.key = "Escape";
        impl_->queued.push_back(std::move(down));
        impl_->backHeld = true;
    }
    for (WindowEvent& e : impl_->queued) out.push_back(std::move(e));
    impl_->queued.clear();
    fullscreen_ = impl_->fullscreen;  // also entered by the page on the first touch
    return !quit_;
}

void Window::swapBuffers() {
    // The browser shows what was drawn when the frame's callback returns.
}

bool Window::makeCurrent() {
    return emscripten_webgl_make_context_current(impl_->context) == EMSCRIPTEN_RESULT_SUCCESS;
}

int Window::width() const {
    return impl_->width;
}

int Window::height() const {
    return impl_->height;
}

bool Window::setVsync(bool on) {
    vsync_ = true;  // the browser paces the frames whatever is asked
    return on;
}

void Window::setTitle(const std::string& title) {
    emscripten_set_window_title(title.c_str());
}

void Window::setSize(int, int) {
    // The page's layout sizes the canvas.
}

void Window::setFullscreen(bool on) {
    if (on) {
        EmscriptenFullscreenStrategy s{};
        s.scaleMode = EMSCRIPTEN_FULLSCREEN_SCALE_STRETCH;
        s.canvasResolutionScaleMode = EMSCRIPTEN_FULLSCREEN_CANVAS_SCALE_NONE;
        s.filteringMode = EMSCRIPTEN_FULLSCREEN_FILTERING_DEFAULT;
        // Browsers allow it only while handling a user's input: deferred until the next one.
        // fullscreen() follows once the browser reports the change.
        emscripten_request_fullscreen_strategy(kCanvas, EM_TRUE, &s);
    } else {
        emscripten_exit_fullscreen();
    }
}

bool Window::setIcon(int size, const std::vector<uint8_t>& rgba) {
    // The page's icon is its own; the size check is the same as on desktop.
    return size > 0 && rgba.size() == size_t(size) * size_t(size) * 4;
}

void* Window::glProcAddress(const char* name) {
    return emscripten_webgl_get_proc_address(name);
}

}  // namespace eng
