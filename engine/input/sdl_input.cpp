/*
 * Translates each batch of window events, in arrival order, into events queued for the next input
 * step. Keyboard and controller input both go through press(), which keeps the set of sources
 * holding each key and queues an edge only when that set stops or starts being empty. Mouse and
 * touch events are queued directly, with mouseDown_ and fingers_ dropping downs and ups that have
 * no partner. releaseAll() walks this same state to queue the missing ups, so whatever queues a
 * down must also record it here.
 */
#include "engine/input/sdl_input.h"

#include <algorithm>

#include "engine/input/input.h"

namespace eng {

// Ids are reused: with 0, 1 and 2 down, lifting 1 makes the next new finger 1 again. A move or up
// passes create = false and gets -1 for a finger that is not tracked.
int SdlInput::fingerId(int64_t touchId, bool create) {
    auto it = fingers_.find(touchId);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [id](const auto& f) { return f.second == id; }))
        ++id;
    fingers_[touchId] = id;
    return id;
}

void SdlInput::feed(const std::vector<WindowEvent>& events) {
    using K = InputEvent::Kind;
    for (const WindowEvent& w : events) {
        InputEvent e;
        e.position = {w.x, w.y};
        switch (w.type) {
            case WindowEventType::KeyDown:
            case WindowEventType::KeyUp:
                // The break leaves only the switch; the loop goes on with the next event.
                if (!Input::isValidKeyName(w.key)) break;
                press(w.key, "keyboard", w.type == WindowEventType::KeyDown);
                break;
            case WindowEventType::ControllerButtonDown:
            case WindowEventType::ControllerButtonUp:
                controllerButton(w);
                break;
            case WindowEventType::ControllerAxis:
                controllerAxis(w);
                break;
            case WindowEventType::ControllerRemoved:
                controllerRemoved(w.controller);
                break;
            case WindowEventType::MouseDown:
                // A second down while the button is held is dropped, so queued downs and ups
                // strictly alternate.
                if (w.button != 0 || mouseDown_) break;
                mouseDown_ = true;
                mouse_ = e.position;
                e.kind = K::PointerDown;
                Input::queue(std::move(e));
                break;
            case WindowEventType::MouseUp:
                if (w.button != 0 || !mouseDown_) break;
                mouseDown_ = false;
                mouse_ = e.position;
                e.kind = K::PointerUp;
                Input::queue(std::move(e));
                break;
            case WindowEventType::MouseMove:
                mouse_ = e.position;
                e.kind = K::PointerMove;
                Input::queue(std::move(e));
                break;
            case WindowEventType::TouchDown: {
                if (fingers_.count(w.touchId)) break;
                e.id = fingerId(w.touchId, true);
                fingerPos_[e.id] = e.position;
                e.kind = K::TouchDown;
                Input::queue(std::move(e));
                break;
            }
            case WindowEventType::TouchMove: {
                e.id = fingerId(w.touchId, false);
                if (e.id < 0) break;
                fingerPos_[e.id] = e.position;
                e.kind = K::TouchMove;
                Input::queue(std::move(e));
                break;
            }
            case WindowEventType::TouchUp: {
                e.id = fingerId(w.touchId, false);
                // A finger already let go by releaseAll() ends up here when it really lifts, and
                // no second up is queued.
                if (e.id < 0) break;
                // The id is free from here on, so a TouchDown later in the same batch may take it.
                fingers_.erase(w.touchId);
                fingerPos_.erase(e.id);
                e.kind = K::TouchUp;
                Input::queue(std::move(e));
                break;
            }
            case WindowEventType::Acceleration:
                e.kind = K::Accel;
                e.acceleration = {w.x, w.y, w.z};
                Input::queue(std::move(e));
                break;
            case WindowEventType::FocusLost:
            case WindowEventType::Quit:
                releaseAll();
                break;
            default:
                break;
        }
    }
}

namespace {

// The space after the number matters to controllerRemoved(): the prefix "controller 1 " does not
// match a source of controller 12.
std::string controllerSource(int controller, const std::string& part) {
    return "controller " + std::to_string(controller) + " " + part;
}

}  // namespace

void SdlInput::controllerButton(const WindowEvent& w) {
    // Buttons that share a key stay separate sources, because press() gets the button's name: with
    // B and Back both down, "Escape" comes up only when the second one is let go.
    static const std::map<std::string, std::string> keyOfButton = {
        {"B", "Escape"},          {"Back", "Escape"},
        {"A", "Return"},          {"Start", "P"},
        {"DPadUp", "Up"},         {"DPadDown", "Down"},
        {"DPadLeft", "Left"},     {"DPadRight", "Right"},
        {"LeftShoulder", "Left"}, {"RightShoulder", "Right"}};
    auto it = keyOfButton.find(w.key);
    if (it == keyOfButton.end()) return;
    press(it->second, controllerSource(w.controller, w.key),
          w.type == WindowEventType::ControllerButtonDown);
}

void SdlInput::controllerAxis(const WindowEvent& w) {
    // Each direction of an axis is its own source of its key.
    auto direction = [&](const std::string& key, const std::string& part, float value) {
        const std::string source = controllerSource(w.controller, part);
        const bool held = holders_[key].count(source) > 0;
        // From rest 0.30 does nothing and 0.36 presses; once held, 0.30 keeps the key and 0.25
        // releases it.
        press(key, source, held ? value > kAxisRelease : value > kAxisPress);
    };
    const float v = w.x;
    if (w.key == "LeftX") {
        // Both directions are tested on every event, so a stick jumping from 1 to -1 releases
        // "Right" and presses "Left" without passing the middle.
        direction("Right", "LeftX+", v);
        direction("Left", "LeftX-", -v);
    } else if (w.key == "LeftY") {
        direction("Up", "LeftY+", v);
        direction("Down", "LeftY-", -v);
    } else if (w.key == "TriggerRight") {
        direction("Up", "TriggerRight", v);
    } else if (w.key == "TriggerLeft") {
        direction("Down", "TriggerLeft", v);
    }
}

void SdlInput::controllerRemoved(int controller) {
    const std::string prefix = controllerSource(controller, "");
    // Collected first, because press() erases from the very sets this loop walks.
    std::vector<std::pair<std::string, std::string>> held;
    for (const auto& [key, sources] : holders_)
        for (const std::string& s : sources)
            if (s.rfind(prefix, 0) == 0) held.emplace_back(key, s);
    for (const auto& [key, source] : held) press(key, source, false);
}

// With "Up" held by the d-pad and the stick, letting go of the d-pad queues nothing; the KeyUp
// follows when the stick falls back too.
void SdlInput::press(const std::string& key, const std::string& source, bool down) {
    auto& sources = holders_[key];
    if (down == (sources.count(source) > 0)) return;  // no second down, no stray up
    const bool heldBefore = !sources.empty();
    if (down)
        sources.insert(source);
    else
        sources.erase(source);
    if (heldBefore == !sources.empty()) return;  // another source still holds it, or did
    InputEvent e;
    e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    e.key = key;
    if (down)
        keys_.insert(key);
    else
        keys_.erase(key);
    Input::queue(std::move(e));
}

// Queues one up per held key, however many sources hold it. Since the sources are forgotten, the
// real release that comes later is dropped by press(), while a stick still pushed past the press
// limit presses its key again at its next event.
void SdlInput::releaseAll() {
    using K = InputEvent::Kind;
    for (const std::string& k : keys_) {
        InputEvent e;
        e.kind = K::KeyUp;
        e.key = k;
        Input::queue(std::move(e));
    }
    keys_.clear();
    holders_.clear();
    if (mouseDown_) {
        InputEvent e;
        e.kind = K::PointerUp;
        // No event supplies a position here, so the last known one is used, as for the fingers
        // below.
        e.position = mouse_;
        Input::queue(std::move(e));
        mouseDown_ = false;
    }
    for (auto& [touch, id] : fingers_) {
        InputEvent e;
        e.kind = K::TouchUp;
        e.id = id;
        e.position = fingerPos_[id];
        Input::queue(std::move(e));
    }
    fingers_.clear();
    fingerPos_.clear();
}

}  // namespace eng
