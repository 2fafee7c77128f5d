#pragma once
// The application window with its OpenGL context, on SDL2. Events are collected into plain
// structs for the input layer; pointer positions are in drawable pixels with the origin at the
// lower left.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

enum class WindowEventType {
    KeyDown,
    KeyUp,
    MouseDown,
    MouseUp,
    MouseMove,
    TouchDown,
    TouchMove,
    TouchUp,
    Resize,
    Minimise,
    Restore,
    FocusLost,
    FocusGained,
    Quit,
    ControllerButtonDown,  // a game controller's button: `key` names it ("A", "B", "Back", ...)
    ControllerButtonUp,
    ControllerAxis,     // a stick or trigger moved: `key` names it ("LeftX", "LeftY",
                        // "TriggerLeft", "TriggerRight"), `x` is its value: sticks -1..1 with
                        // up and right positive, triggers 0..1
    ControllerRemoved,  // a controller was unplugged: what it held must be let go
    Expose,             // the window's contents must be drawn again (uncovered, shown)
    Acceleration,       // the device's accelerometer: x, y, z in g along the screen's axes
};

struct WindowEvent {
    WindowEventType type = WindowEventType::Quit;
    std::string key;      // keys: "A".."Z", "0".."9", "Up", "Down", "Left", "Right", "Space",
                          // "Escape", "Return", "Backspace", "Tab", "LeftShift", "RightShift",
                          // "LeftControl", "RightControl", "F1".."F12"
    int button = 0;       // mouse: 0 left, 1 right, 2 middle
    float x = 0, y = 0;   // pointer position
    float z = 0;          // acceleration: the third axis
    int64_t touchId = 0;  // touches: the finger's id, stable from down to up
    int width = 0, height = 0;  // resize: the new drawable size
    int controller = 0;         // controller events: the device's instance id
};

struct WindowConfig {
    std::string title = "Trialbike";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;      // for off-screen tests
    bool preferGles = false;  // try OpenGL ES 3.0 first
};

class Window {
  public:
    // Null, with the reason in `error`, when no display or no suitable OpenGL context is
    // available. On success the context is current; glProcAddress resolves its entry points.
    static std::unique_ptr<Window> open(const WindowConfig& config, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Appends the events that arrived since the last call; false once a quit was requested.
    bool pollEvents(std::vector<WindowEvent>& out);
    void swapBuffers();
    // Sleeps until an event arrives or timeoutMs pass, without taking the event; true when
    // one is waiting. Lets an idle window sleep and still answer input at once.
    bool waitForEvent(int timeoutMs);
    // Makes this window's context current on the calling thread.
    bool makeCurrent();

    int width() const;  // drawable size in pixels
    int height() const;
    bool minimised() const { return minimised_; }
    bool quitRequested() const { return quit_; }
    bool isGles() const { return gles_; }
    bool vsync() const { return vsync_; }
    // Swap interval: true waits for the display's refresh where the driver allows it.
    bool setVsync(bool on);
    void setTitle(const std::string& title);
    void setSize(int width, int height);
    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    // The window's icon: size x size pixels, 4 bytes each (red, green, blue, alpha), rows from the
    // top. False when the pixels do not match the size or the platform refuses the icon.
    bool setIcon(int size, const std::vector<uint8_t>& rgba);
    // The OpenGL entry point of that name for the current context (for the renderer's loader).
    static void* glProcAddress(const char* name);

  private:
    Window() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool gles_ = false, vsync_ = false, minimised_ = false, quit_ = false, fullscreen_ = false;
};

// The name given to an SDL key code, or empty for keys the game does not name.
std::string keyName(int sdlKeycode);
// The name given to an SDL game-controller button ("A", "B", "X", "Y", "Back", "Start",
// "LeftShoulder", "RightShoulder", "DPadUp", "DPadDown", "DPadLeft", "DPadRight"), or empty.
std::string controllerButtonName(int sdlButton);
// The name given to an SDL game-controller axis ("LeftX", "LeftY", "TriggerLeft",
// "TriggerRight"), or empty for the axes the game does not use.
std::string controllerAxisName(int sdlAxis);

}  // namespace eng
