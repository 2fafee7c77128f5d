/*
 * Changes an event's handlers by copying the live ones into a new List and giving it to store(),
 * which releases the event's reference to the old one. Member operations and plain functions share
 * this path, with a Kind saying how to call and compare each. An event without handlers can hold a
 * null list, so readers test for that first.
 */
#include "framework/bus_event.h"

namespace game {

bool BusEvent::equal(const Handler& a, const Handler& b) {
    if (a.kind != b.kind || a.target != b.target || a.watched != b.watched) return false;
    if (a.watched) {
        // The same life, not just the same address: a new object at a freed address differs.
        if (a.life.owner_before(b.life) || b.life.owner_before(a.life)) return false;
    }
    // Kinds were matched above because same() reads both handlers' stored operation as its own
    // kind's type.
    return a.kind->same(a, b);
}

void BusEvent::append(Handler h) {
    auto* next = new List;
    if (list_) {
        next->handlers.reserve(list_->handlers.size() + 1);
        for (const Handler& x : list_->handlers)
            if (!x.watched || !x.life.expired()) next->handlers.push_back(x);
    }
    next->handlers.push_back(std::move(h));
    store(next);
}

void BusEvent::removeLast(const Handler& h) {
    if (!list_) return;
    const std::vector<Handler>& cur = list_->handlers;
    size_t found = cur.size();
    // The search runs from the end, so removing A from A, B, A leaves A, B.
    for (size_t i = cur.size(); i-- > 0;)
        if (equal(cur[i], h)) {
            found = i;
            break;
        }
    // With no match the current list stays in place, expired entries included.
    if (found == cur.size()) return;
    auto* next = new List;
    next->handlers.reserve(cur.size() - 1);
    for (size_t i = 0; i < cur.size(); ++i) {
        if (i == found) continue;
        if (cur[i].watched && cur[i].life.expired()) continue;
        next->handlers.push_back(cur[i]);
    }
    // Dropping expired entries can empty the list as well as the removal itself.
    if (next->handlers.empty()) {
        delete next;
        store(nullptr);
    } else {
        store(next);
    }
}

// Plain functions have no target and are not watched, so the function pointer alone decides
// equality.
const BusEvent::Kind BusEvent::kFunctionKind{
    [](const Handler& h, const Sender& s, const EventArgs& e) { h.fn(s, e); },
    [](const Handler& a, const Handler& b) { return a.fn == b.fn; }};

BusEvent::Handler BusEvent::makeFunction(Function f) {
    Handler h;
    h.kind = &kFunctionKind;
    h.fn = f;
    return h;
}

void BusEvent::Subscribe(Function f) {
    if (f) append(makeFunction(f));
}

void BusEvent::Unsubscribe(Function f) {
    if (f) removeLast(makeFunction(f));
}

bool BusEvent::HasHandlers() const {
    if (!list_) return false;
    for (const Handler& h : list_->handlers)
        if (!h.watched || !h.life.expired()) return true;
    return false;
}

size_t BusEvent::HandlerCount() const {
    if (!list_) return 0;
    size_t n = 0;
    for (const Handler& h : list_->handlers)
        if (!h.watched || !h.life.expired()) ++n;
    return n;
}

}  // namespace game
