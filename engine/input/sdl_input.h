#pragma once
// Live input: turns the window's events (keyboard, mouse, touch, focus, the accelerometer where the
// device has one) into queued input events for the next input step. Touch fingers get small ids,
// the lowest free one first, kept from down to up; the input layer then lets the first touch drive
// the primary pointer and counts taps. Only the left mouse button is the pointer. Keys keep the
// names the game uses ("A"-"Z", "0"-"9", "Up", "Down", "Left", "Right", "Space", "Escape" — also
// the phone's back key —, "Return", "Tab", "Backspace", the shift and control keys, "F1"-"F12");
// others are dropped. A game controller's B and Back buttons are the back key too: "Escape" is held
// while any of them is. The rest of a controller acts as the keys a rider and a menu use: A is
// "Return", Start is "P", the d-pad the arrow keys, the shoulders "Left" and "Right"; the right
// trigger or the left stick pushed up is "Up", the left trigger or the stick pulled down is "Down",
// the stick sideways "Left"/"Right". An axis holds its key past a dead zone, with a little
// hysteresis so a resting stick does not chatter. Unplugging a controller lets go of all it held.
// When the window loses focus, held keys, the mouse button and touches are released, so nothing
// stays stuck down.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/window.h"

namespace eng {

class SdlInput {
  public:
    // An axis past `kAxisPress` holds its key until it falls back under `kAxisRelease`.
    static constexpr float kAxisPress = 0.35f;
    static constexpr float kAxisRelease = 0.25f;

    // Queues the input among `events` (others are ignored) through Input::queue.
    void feed(const std::vector<WindowEvent>& events);
    // Releases everything held (focus lost, window closing).
    void releaseAll();

    int touchesDown() const { return int(fingers_.size()); }
    // Where the mouse itself last was (touches leave it alone); far away before it moved.
    Vec2 mousePosition() const { return mouse_; }

  private:
    int fingerId(int64_t touchId, bool create);
    // One source of a key going down or up; the key changes when the first source holds it
    // and when the last lets go.
    void press(const std::string& key, const std::string& source, bool down);
    void controllerButton(const WindowEvent& w);
    void controllerAxis(const WindowEvent& w);
    void controllerRemoved(int controller);
    std::set<std::string> keys_;                            // held keys
    std::map<std::string, std::set<std::string>> holders_;  // key -> sources holding it
    bool mouseDown_ = false;
    Vec2 mouse_{-1e9f, -1e9f};
    std::map<int64_t, int> fingers_;  // window touch id -> game finger id
    std::map<int, Vec2> fingerPos_;
};

}  // namespace eng
