/*
 * Turns queued input events into the state that game code polls during a frame. readInput() clears
 * the last frame's edges, applies the queue in order, corrects the edges around a suspension and
 * then moves the smoothed axes. Mouse and touches feed a common pointer list, and the first touch
 * also acts as the mouse. The static Input functions read whichever system is current and give
 * empty results when there is none.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"

namespace eng {

namespace {
InputSystem* gCurrent = nullptr;
// These give touches() and pointers() something lasting to refer to when no system exists.
const std::vector<Touch> kNoTouches;
const std::vector<PointerState> kNoPointers;

constexpr float kAxisSensitivity = 3.f;  // units per second towards the pressed direction
constexpr float kAxisGravity = 3.f;      // units per second back to rest
constexpr double kTapInterval = 0.5;     // seconds between taps that count as one series
constexpr float kTapDistance = 40.f;     // pixels

PointerState* findPointer(std::vector<PointerState>& list, int id) {
    for (auto& p : list)
        if (p.id == id) return &p;
    return nullptr;
}
}  // namespace

// Systems nest: each remembers the one it displaced and puts it back when destroyed, so they must
// be destroyed in reverse order of construction.
InputSystem::InputSystem() : previous_(gCurrent) {
    gCurrent = this;
    if (Engine::exists()) Engine::get().addSystem(this);
}

InputSystem::~InputSystem() {
    if (Engine::exists()) Engine::get().removeSystem(this);
    gCurrent = previous_;
}

InputSystem* InputSystem::current() {
    return gCurrent;
}

void InputSystem::reset() {
    held.clear();
    down.clear();
    up.clear();
    mouseHeld = mouseDown = mouseUp = false;
    touches.clear();
    pointers.clear();
    accel = {};
    axes.clear();
    virtualAxes.clear();
    queue_.clear();
    wasSuspended_ = false;
    heldBeforeSuspension_.clear();
    mouseHeldBeforeSuspension_ = false;
}

void InputSystem::readInput() {
    // Edges last for one read, while held keys carry over.
    down.clear();
    up.clear();
    mouseDown = mouseUp = false;
    // Ended touches leave; the rest are stationary until a move says otherwise.
    touches.erase(std::remove_if(touches.begin(), touches.end(),
                                 [](const Touch& t) {
                                     return t.phase == TouchPhase::Ended ||
                                            t.phase == TouchPhase::Canceled;
                                 }),
                  touches.end());
    for (auto& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // A released pointer stays listed for the frame in which it came up, so that cameUp can be
    // seen, and leaves here on the next read.
    pointers.erase(std::remove_if(pointers.begin(), pointers.end(),
                                  [](const PointerState& p) { return p.cameUp; }),
                   pointers.end());
    for (auto& p : pointers) p.wentDown = p.moved = false;

    const bool suspended = Engine::get().suspended();
    if (suspended && !wasSuspended_) {
        // The snapshot is taken before this frame's events are applied, so changes arriving with
        // the suspension count as having happened during it.
        heldBeforeSuspension_ = held;
        mouseHeldBeforeSuspension_ = mouseHeld;
    }
    // Taking the queue out first lets a scripted action queue more events without disturbing this
    // loop; those wait for the next read.
    auto events = std::move(queue_);
    queue_.clear();
    for (auto& e : events) apply(e);
    followSuspension(suspended);
    // Unscaled time keeps the axes responding while the time scale is 0.
    updateAxes(Engine::get().time().unscaledDeltaTime);
}

void InputSystem::followSuspension(bool suspended) {
    if (suspended) {
        // Only the edges are dropped; the held state keeps following events, ready for the
        // comparison on resuming.
        down.clear();
        up.clear();
        mouseDown = mouseUp = false;
    } else if (wasSuspended_) {
        // On resuming, the held keys are compared with the snapshot. A key pressed during the
        // suspension and still held reports down now, one let go reports up, and one both pressed
        // and released in between reports nothing.
        for (const std::string& k : held)
            if (!heldBeforeSuspension_.count(k)) down.insert(k);
        for (const std::string& k : heldBeforeSuspension_)
            if (!held.count(k)) up.insert(k);
        if (mouseHeld && !mouseHeldBeforeSuspension_) mouseDown = true;
        if (!mouseHeld && mouseHeldBeforeSuspension_) mouseUp = true;
        heldBeforeSuspension_.clear();
    }
    wasSuspended_ = suspended;
}

void InputSystem::apply(InputEvent& e) {
    using K = InputEvent::Kind;
    double now = Engine::get().time().realtimeSinceStartup;
    auto pointerDown = [&](int id, Vec2 pos, int taps) {
        // An id already listed has its entry overwritten, which keeps ids unique.
        PointerState* p = findPointer(pointers, id);
        if (!p) {
            pointers.push_back({});
            p = &pointers.back();
        }
        *p = PointerState{id, pos, pos, true, true, false, false, taps};
    };
    auto pointerMove = [&](int id, Vec2 pos) {
        if (PointerState* p = findPointer(pointers, id)) {
            // The flag sticks for the frame, even if a later move returns to the starting point.
            p->moved = p->moved || !(p->position == pos);
            p->position = pos;
        }
    };
    auto pointerUp = [&](int id, Vec2 pos) {
        if (PointerState* p = findPointer(pointers, id)) {
            p->position = pos;
            p->pressed = false;
            p->cameUp = true;
        }
    };
    switch (e.kind) {
        case K::KeyDown:
            // Key repeats are ignored, so a held key gives one down edge. A press and release in
            // the same batch leave the key in both down and up, but not in held.
            if (!held.count(e.key)) {
                held.insert(e.key);
                down.insert(e.key);
            }
            break;
        case K::KeyUp:
            // A release without a matching press gives no edge.
            if (held.erase(e.key)) up.insert(e.key);
            break;
        case K::PointerDown:
            mouse = e.position;
            if (!mouseHeld) {
                mouseHeld = true;
                mouseDown = true;
            }
            // The mouse uses id -1, and primaryTouch_ uses a negative value for no touch, so
            // finger ids need to be 0 or more.
            pointerDown(-1, e.position, 1);
            break;
        case K::PointerMove:
            mouse = e.position;
            pointerMove(-1, e.position);
            break;
        case K::PointerUp:
            mouse = e.position;
            if (mouseHeld) {
                mouseHeld = false;
                mouseUp = true;
            }
            pointerUp(-1, e.position);
            break;
        case K::TouchDown: {
            // Taps close in time and place count up, as on phones.
            bool series = now - lastTap_.time <= kTapInterval &&
                          Vec2::distance(lastTap_.position, e.position) <= kTapDistance;
            // Each tap is measured against the one before it, not the first of the series. Taps at
            // 0, 0.4 and 0.8 seconds in one place count 1, 2, 3; another at 1.5 starts again at 1.
            lastTap_.count = series ? lastTap_.count + 1 : 1;
            lastTap_.time = now;
            lastTap_.position = e.position;
            auto it = std::find_if(touches.begin(), touches.end(),
                                   [&](const Touch& t) { return t.fingerId == e.id; });
            // A finger id that is still listed is replaced, so it appears at most once.
            if (it != touches.end()) touches.erase(it);
            touches.push_back({e.id, e.position, {}, TouchPhase::Began, lastTap_.count});
            pointerDown(e.id, e.position, lastTap_.count);
            // Later fingers leave the mouse state alone. When the primary finger lifts, the next
            // new touch takes the role, not one already down.
            if (primaryTouch_ < 0) {  // the first touch also drives the primary pointer
                primaryTouch_ = e.id;
                mouse = e.position;
                if (!mouseHeld) {
                    mouseHeld = true;
                    mouseDown = true;
                }
            }
            break;
        }
        case K::TouchMove:
            for (auto& t : touches)
                if (t.fingerId == e.id && t.phase != TouchPhase::Ended) {
                    // Several moves in one frame add up: 3 and then 4 pixels give a delta of 7.
                    t.deltaPosition = t.deltaPosition + (e.position - t.position);
                    t.position = e.position;
                    // Began outlasts moves in the same frame, or game code would miss the start of
                    // the touch.
                    if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
                }
            pointerMove(e.id, e.position);
            if (e.id == primaryTouch_) mouse = e.position;
            break;
        case K::TouchUp:
            for (auto& t : touches)
                if (t.fingerId == e.id) {
                    t.deltaPosition = t.deltaPosition + (e.position - t.position);
                    t.position = e.position;
                    // The touch stays listed as Ended until the next read removes it.
                    t.phase = TouchPhase::Ended;
                }
            pointerUp(e.id, e.position);
            if (e.id == primaryTouch_) {
                primaryTouch_ = -1;
                mouse = e.position;
                if (mouseHeld) {
                    mouseHeld = false;
                    mouseUp = true;
                }
            }
            break;
        case K::Accel:
            accel = e.acceleration;
            break;
        case K::Action:
            // The action runs at its place in the queue, so it sees the state left by the events
            // before it.
            if (e.action) Engine::get().guarded("scripted input", e.action);
            break;
    }
}

namespace {
// Gives the unsmoothed key direction. Opposite keys cancel to 0, two keys for the same direction
// still count as 1, and an unknown name gives 0.
float rawAxis(const InputSystem& s, std::string_view name) {
    auto has = [&](const char* k) { return s.held.count(k) > 0; };
    float v = 0;
    if (name == "Horizontal")
        v = (has("Right") || has("D") ? 1.f : 0.f) - (has("Left") || has("A") ? 1.f : 0.f);
    else if (name == "Vertical")
        v = (has("Up") || has("W") ? 1.f : 0.f) - (has("Down") || has("S") ? 1.f : 0.f);
    return v;
}
}  // namespace

void InputSystem::updateAxes(float dt) {
    for (const char* name : {"Horizontal", "Vertical"}) {
        float target = rawAxis(*this, name);
        float& v = axes[name].value;
        if (target != 0.f) {
            // With the value at 0.8 and the opposite key pressed, a 0.02 second step goes to 0 and
            // then to -0.06, rather than down to 0.74.
            if (target * v < 0.f) v = 0.f;  // snap through zero when reversing
            v = mathf::moveTowards(v, target, kAxisSensitivity * dt);
        } else {
            v = mathf::moveTowards(v, 0.f, kAxisGravity * dt);
        }
    }
}

// ---- static access -------------------------------------------------------------------------

bool Input::getKey(std::string_view name) {
    return gCurrent && gCurrent->held.count(std::string(name));
}
bool Input::getKeyDown(std::string_view name) {
    return gCurrent && gCurrent->down.count(std::string(name));
}
bool Input::getKeyUp(std::string_view name) {
    return gCurrent && gCurrent->up.count(std::string(name));
}
bool Input::anyKey() {
    return gCurrent && (!gCurrent->held.empty() || gCurrent->mouseHeld);
}
bool Input::anyKeyDown() {
    return gCurrent && (!gCurrent->down.empty() || gCurrent->mouseDown);
}
bool Input::getMouseButton(int b) {
    // Button 0 is the only one tracked; other numbers read as not pressed.
    return b == 0 && gCurrent && gCurrent->mouseHeld;
}
bool Input::getMouseButtonDown(int b) {
    return b == 0 && gCurrent && gCurrent->mouseDown;
}
bool Input::getMouseButtonUp(int b) {
    return b == 0 && gCurrent && gCurrent->mouseUp;
}
Vec2 Input::mousePosition() {
    return gCurrent ? gCurrent->mouse : Vec2{};
}
int Input::touchCount() {
    return gCurrent ? int(gCurrent->touches.size()) : 0;
}
Touch Input::getTouch(int i) {
    // A bad index gives a default Touch, so a loop over a stale count reads no invalid memory.
    if (!gCurrent || i < 0 || i >= int(gCurrent->touches.size())) return {};
    return gCurrent->touches[i];
}
const std::vector<Touch>& Input::touches() {
    // This refers to the live list, which the next readInput() changes; copy it to keep a frame's
    // touches.
    return gCurrent ? gCurrent->touches : kNoTouches;
}
const std::vector<PointerState>& Input::pointers() {
    return gCurrent ? gCurrent->pointers : kNoPointers;
}
Vec3 Input::acceleration() {
    return gCurrent ? gCurrent->accel : Vec3{};
}

float Input::getAxis(std::string_view name) {
    if (!gCurrent) return 0;
    float v = 0;
    // Looking up with find() keeps a query for an unknown axis from adding an entry.
    auto it = gCurrent->axes.find(std::string(name));
    if (it != gCurrent->axes.end()) v = it->second.value;
    auto vt = gCurrent->virtualAxes.find(std::string(name));
    // The virtual value is added to the keys' value and the sum is limited: 0.8 and 0.5 give 1.
    if (vt != gCurrent->virtualAxes.end()) v += vt->second;
    return mathf::clamp(v, -1.f, 1.f);
}

float Input::getAxisRaw(std::string_view name) {
    if (!gCurrent) return 0;
    // Keys count here at full strength at once, without the ramp that getAxis() has.
    float v = rawAxis(*gCurrent, name);
    auto vt = gCurrent->virtualAxes.find(std::string(name));
    if (vt != gCurrent->virtualAxes.end()) v += vt->second;
    return mathf::clamp(v, -1.f, 1.f);
}

void Input::setVirtualAxis(std::string_view name, float value) {
    // readInput() doesn't clear this value, so a control has to set 0 when it is let go.
    if (gCurrent) gCurrent->virtualAxes[std::string(name)] = value;
}

bool Input::isValidKeyName(std::string_view n) {
    if (n.size() == 1)
        return std::isupper(static_cast<unsigned char>(n[0])) ||
               std::isdigit(static_cast<unsigned char>(n[0]));
    // Excluding a leading 0 rejects names such as "F01".
    if (n.size() >= 2 && n.size() <= 3 && n[0] == 'F' && n[1] != '0') {
        int f = 0;
        for (char c : n.substr(1))
            f = std::isdigit(static_cast<unsigned char>(c)) ? f * 10 + (c - '0') : 99;
        return f >= 1 && f <= 12;
    }
    return n == "Up" || n == "Down" || n == "Left" || n == "Right" || n == "Space" ||
           n == "Escape" || n == "Return" || n == "Tab" || n == "Backspace" || n == "LeftShift" ||
           n == "RightShift" || n == "LeftControl" || n == "RightControl";
}

void Input::queue(InputEvent e) {
    // The event takes effect at the next readInput(); without a current system it is dropped.
    if (gCurrent) gCurrent->queue(std::move(e));
}

}  // namespace eng
