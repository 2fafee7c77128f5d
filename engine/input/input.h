#pragma once
// Keys, pointer, touches, accelerometer and named axes, read by game code each frame.
// Events from the window or a script are queued and applied at the frame's input step, so
// "went down this frame" and "came up this frame" hold for exactly one frame.
//
// Key names: "A"-"Z", "0"-"9", "Up", "Down", "Left", "Right", "Space", "Escape", "Return".
// Pointer positions are screen pixels with the origin at the lower left.
//
// While the engine is suspended (an advert covers the game) keys and the mouse button go down
// and up for nobody: their edges are dropped. The pointers still move and press, for whatever
// covers the game. At the first frame after, what changed meanwhile reaches the game as edges
// of that frame: a key let go under the advert comes up, one pressed and still held goes down.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

// One pointer as the user-interface layer sees it: the mouse (id -1) or a touch.
struct PointerState {
    int id = -1;
    Vec2 position;
    Vec2 pressPosition;
    bool pressed = false;   // held now
    bool wentDown = false;  // this frame
    bool cameUp = false;    // this frame
    bool moved = false;     // this frame
    int tapCount = 1;
};

struct InputEvent {
    enum class Kind {
        KeyDown,
        KeyUp,
        PointerDown,
        PointerMove,
        PointerUp,
        TouchDown,
        TouchMove,
        TouchUp,
        Accel,
        Action
    };
    Kind kind = Kind::KeyDown;
    std::string key;
    int id = 0;
    Vec2 position;
    Vec3 acceleration;
    std::function<void()> action;  // Kind::Action: run at the input step (scripted presses)
};

class Input {
  public:
    static bool getKey(std::string_view name);
    static bool getKeyDown(std::string_view name);
    static bool getKeyUp(std::string_view name);
    static bool anyKey();
    static bool anyKeyDown();

    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static Vec2 mousePosition();

    static int touchCount();
    static Touch getTouch(int index);
    static const std::vector<Touch>& touches();
    static const std::vector<PointerState>& pointers();

    static Vec3 acceleration();
    // "Horizontal" (Left/Right, A/D) and "Vertical" (Down/Up, S/W): smoothed towards -1, 0 or 1.
    static float getAxis(std::string_view name);
    static float getAxisRaw(std::string_view name);
    // A value that on-screen sticks publish under an axis name; it is added to the keys' value.
    static void setVirtualAxis(std::string_view name, float value);

    static bool isValidKeyName(std::string_view name);
    // Queues an event for the next input step.
    static void queue(InputEvent e);
};

// Applies queued events once per frame; the engine calls it at the input step.
class InputSystem : public EngineSystem {
  public:
    InputSystem();
    ~InputSystem() override;
    static InputSystem* current();

    void readInput() override;
    void queue(InputEvent e) { queue_.push_back(std::move(e)); }
    void reset();

    struct Axis {
        float value = 0;
    };
    std::unordered_set<std::string> held, down, up;
    bool mouseHeld = false, mouseDown = false, mouseUp = false;
    Vec2 mouse;
    std::vector<Touch> touches;
    std::vector<PointerState> pointers;
    Vec3 accel;
    std::unordered_map<std::string, Axis> axes;
    std::unordered_map<std::string, float> virtualAxes;

  private:
    void apply(InputEvent& e);
    void updateAxes(float dt);
    // Edges while suspended, and the catch-up edges of the first frame after.
    void followSuspension(bool suspended);
    bool wasSuspended_ = false;
    std::unordered_set<std::string> heldBeforeSuspension_;
    bool mouseHeldBeforeSuspension_ = false;
    std::vector<InputEvent> queue_;
    struct Tap {
        Vec2 position;
        double time = -10;
        int count = 0;
    } lastTap_;
    int primaryTouch_ = -1;
    InputSystem* previous_ = nullptr;
};

}  // namespace eng
