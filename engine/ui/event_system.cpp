/*
 * Turns pointer states into hover, press, drag, release, click and submit calls on pointer
 * handlers. For each pointer, process() finds the graphic under it with raycast(), climbs to an
 * object that can handle it with handlerObject(), and compares that with the pointer's tracked
 * record. The records and the selected object last from one call to the next, which is how a
 * release is matched to its press.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace eng {

Graphic* EventSystem::raycast(Vec2 p) const {
    // Walked from the back, so where two targets overlap the later entry wins.
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        Graphic* g = it->graphic.get();
        if (!g || !g->isActiveAndEnabled() || !g->raycastTarget()) continue;
        if (it->layout.contains(p)) return g;
    }
    return nullptr;
}

// The climb starts at the object itself: a press on a plain label inside a button yields the
// button. Disabled handlers are passed over.
Object* EventSystem::handlerObject(Object* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
        Object& o = t->gameObject();
        for (auto& c : o.components())
            if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return &o;
    }
    return nullptr;
}

Object* EventSystem::handlerAt(Vec2 p) const {
    Graphic* g = raycast(p);
    return g ? handlerObject(&g->gameObject()) : nullptr;
}

// The reference holds only until the list grows or shrinks, so process() looks records up by id
// again after calling handlers.
EventSystem::Tracked& EventSystem::track(int id) {
    for (auto& t : tracked_)
        if (t.id == id) return t;
    tracked_.push_back({});
    tracked_.back().id = id;
    return tracked_.back();
}

void EventSystem::setHover(Tracked& t, Object* now, const PointerEventData& e) {
    Object* before = t.hovered.get();
    if (before == now) return;
    // Stored before the calls, and t is not touched after them, since a handler may cause the
    // records to move.
    t.hovered.reset(now);
    if (before) send(before, [&](PointerHandler& h) { h.onPointerExit(e); });
    if (now) send(now, [&](PointerHandler& h) { h.onPointerEnter(e); });
}

bool EventSystem::isPointerOverUI(int id) const {
    for (auto& t : tracked_)
        if (t.id == id) return t.overUI;
    return false;
}

void EventSystem::process(const std::vector<PointerState>& pointers, bool submitPressed) {
    for (auto& t : tracked_) t.seen = false;
    // A copy: handlers may queue input or change what the list holds.
    std::vector<PointerState> list = pointers;
    bool mouseListed =
        std::any_of(list.begin(), list.end(), [](const PointerState& p) { return p.id == -1; });
    // The mouse, id -1, gets an unpressed entry when it is not listed. That keeps its record
    // marked as seen, so its hover is not ended below.
    if (hoverTracking_ && !mouseListed) {
        PointerState hover;
        hover.id = -1;
        hover.position = hover.pressPosition = mouse_;
        list.push_back(hover);
    }
    for (const PointerState& ps : list) {
        Tracked& t = track(ps.id);
        int id = ps.id;
        t.seen = true;
        PointerEventData e;
        e.pointerId = id;
        e.position = ps.position;
        e.delta = ps.position - t.position;
        e.clickCount = ps.tapCount;
        t.position = ps.position;

        Graphic* hit = raycast(ps.position);
        Object* over = hit ? handlerObject(&hit->gameObject()) : nullptr;
        t.overUI = hit != nullptr;
        bool mouse = id == -1;
        // Other pointers hover only while pressed or on release; a tracked mouse hovers without a
        // button.
        bool hovers = ps.pressed || ps.cameUp || (mouse && hoverTracking_);

        if (ps.wentDown) {
            t.pressPosition = ps.position;
            e.pressPosition = ps.position;
            if (hovers) setHover(track(id), over, e);
            track(id).pressed.reset(over);
            // A press where nothing handles it clears the selection.
            selected_.reset(over);
            if (over) send(over, [&](PointerHandler& h) { h.onPointerDown(e); });
        } else {
            e.pressPosition = t.pressPosition;
            if (hovers) setHover(t, over, e);
        }
        // Handlers may have added pointers to the list: look the record up again.
        Tracked& now = track(id);
        if (ps.moved && ps.pressed && now.pressed) {
            // Drags go to the object that was pressed, even after the pointer has left it.
            Object* target = now.pressed.get();
            send(target, [&](PointerHandler& h) { h.onDrag(e); });
        }
        if (ps.cameUp) {
            Object* pressed = track(id).pressed.get();
            // Cleared before the handlers run, so a reset() made by one of them does not send a
            // second release.
            track(id).pressed.reset();
            if (pressed) {
                send(pressed, [&](PointerHandler& h) { h.onPointerUp(e); });
                // Pressing A and releasing over B gives A its release but no click.
                if (over == pressed) send(pressed, [&](PointerHandler& h) { h.onPointerClick(e); });
            }
            if (!(mouse && hoverTracking_)) setHover(track(id), nullptr, e);
        }
    }
    // Pointers that are gone without coming up (input reset): release what they held.
    for (size_t i = 0; i < tracked_.size();) {
        if (tracked_[i].seen) {
            ++i;
            continue;
        }
        // Copied and erased before the calls, as handlers may change the list. The index stays put
        // because the next record moves into this slot.
        Tracked t = tracked_[i];
        tracked_.erase(tracked_.begin() + long(i));
        PointerEventData e;
        e.pointerId = t.id;
        e.position = t.position;
        e.pressPosition = t.pressPosition;
        if (Object* p = t.pressed.get()) send(p, [&](PointerHandler& h) { h.onPointerUp(e); });
        if (Object* h = t.hovered.get()) send(h, [&](PointerHandler& x) { x.onPointerExit(e); });
    }
    if (submitPressed)
        if (Object* s = selected_.get()) send(s, [](PointerHandler& h) { h.onSubmit(); });
}

void EventSystem::reset() {
    // Moved out first, so handlers called below find no pointer tracked.
    auto tracked = std::move(tracked_);
    tracked_.clear();
    for (auto& t : tracked) {
        PointerEventData e;
        e.pointerId = t.id;
        e.position = t.position;
        e.pressPosition = t.pressPosition;
        if (Object* p = t.pressed.get()) send(p, [&](PointerHandler& h) { h.onPointerUp(e); });
        if (Object* h = t.hovered.get()) send(h, [&](PointerHandler& x) { x.onPointerExit(e); });
    }
    selected_.reset();
}

}  // namespace eng
