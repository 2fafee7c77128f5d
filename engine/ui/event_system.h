#pragma once
// Routes pointers to interface elements. Each frame, every pointer (the mouse and each touch
// on its own, so one thumb can hold the throttle while the other leans) is tested against the
// raycast targets in drawing order, topmost first. The element under it is the nearest object
// with a PointerHandler at or above the topmost graphic hit; every enabled handler on that
// object receives the events:
//   press      when the pointer goes down over it (it becomes the selected element)
//   release    when that pointer comes up, wherever it is, to the element it pressed
//   click      on release, when it is still over the element it pressed
//   drag       while the pointer moves with the button held, to the element it pressed
//   enter/exit when the element under the pointer changes (touches: while they touch; the
//              mouse: also while hovering, when hover tracking is on)
//   submit     to the selected element when Return goes down
// A graphic hit with no handler above it still takes the pointer: nothing below it gets it.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/input/input.h"
#include "engine/input/pointer_handler.h"
#include "engine/ui/layout.h"

namespace eng {

class Graphic;
class Object;

// One raycast target as laid out this frame.
struct RaycastEntry {
    Ref<Graphic> graphic;
    LayoutNode layout;
};

class EventSystem {
  public:
    // The targets, in drawing order (the last one is on top).
    void setTargets(std::vector<RaycastEntry> targets) { targets_ = std::move(targets); }
    const std::vector<RaycastEntry>& targets() const { return targets_; }

    // The topmost raycast target under a screen point, or null.
    Graphic* raycast(Vec2 screenPoint) const;
    // The object that would receive the events of a pointer at that point, or null.
    Object* handlerAt(Vec2 screenPoint) const;

    // Sends this frame's events for the pointers as Input reports them, and submit.
    void process(const std::vector<PointerState>& pointers, bool submitPressed);

    Object* selected() const { return selected_.get(); }
    void setSelected(Object* o) { selected_.reset(o); }
    // True while the pointer is over a raycast target (pointer -1: the mouse).
    bool isPointerOverUI(int pointerId) const;
    // The mouse reports enter and exit while no button is held (windowed runs). The hover
    // position comes from the real mouse (the live input sets it), since on touch screens the
    // primary pointer follows the first finger and would leave a highlight where it lifted.
    void setHoverTracking(bool on) { hoverTracking_ = on; }
    void setMousePosition(Vec2 p) { mouse_ = p; }
    // Forgets every pointer (scene switch); pressed elements get a release.
    void reset();

    static Object* handlerObject(Object* from);
    // Calls f on every PointerHandler of the object that is enabled when the event starts.
    template <class F>
    static void send(Object* target, F&& f);

  private:
    struct Tracked {
        int id = 0;
        Ref<Object> pressed;
        Ref<Object> hovered;
        Vec2 pressPosition;
        Vec2 position;
        bool overUI = false;
        bool seen = false;
    };
    Tracked& track(int id);
    void setHover(Tracked& t, Object* now, const PointerEventData& e);

    std::vector<RaycastEntry> targets_;
    std::vector<Tracked> tracked_;
    Ref<Object> selected_;
    bool hoverTracking_ = false;
    Vec2 mouse_{-1e9f, -1e9f};
};

}  // namespace eng

#include "engine/core/object.h"

namespace eng {
template <class F>
void EventSystem::send(Object* target, F&& f) {
    if (!target || target->isDestroyed() || !target->activeInHierarchy()) return;
    // The handlers are gathered first: one that switches the object off does not keep the
    // event from the others on it.
    std::vector<std::pair<Ref<Component>, PointerHandler*>> handlers;
    for (auto& c : target->components())
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()))
                handlers.emplace_back(Ref<Component>(c.get()), h);
    // A plain pair, not a structured binding: clang 14 (the browser build's) cannot capture one.
    for (auto& entry : handlers) {
        PointerHandler* h = entry.second;
        if (entry.first) Engine::get().guarded("pointer event", [&] { f(*h); });
    }
}
}  // namespace eng
