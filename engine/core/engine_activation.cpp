// Activation: which components are live (enabled on an active object), their awake, onEnable
// and onDisable, and the list of live behaviours the frame walks.
#include "engine/core/engine.h"

#include "engine/core/engine_internal.h"
#include "engine/core/object.h"

namespace eng {

// Closes the gaps left as nullptr by removals, keeping the order of the rest. Each survivor's
// updateSlot_ is rewritten to its new index: with live_ holding A, nullptr, C, behaviour C moves
// from slot 2 to slot 1. An index into live_ held across this call goes stale.
void Engine::compactLive() {
    if (!liveDirty_) return;
    liveDirty_ = false;
    size_t w = 0;
    for (size_t r = 0; r < live_.size(); ++r) {
        if (!live_[r]) continue;
        live_[w] = live_[r];
        live_[w]->updateSlot_ = int(w);
        ++w;
    }
    live_.resize(w);
}

void Engine::behaviourLive(Behaviour& b, bool live) {
    if (live) {
        if (b.updateSlot_ < 0) {
            b.updateSlot_ = int(live_.size());
            live_.push_back(&b);
        }
        if (!b.started_) pendingStart_.push_back(&b);
    } else if (b.updateSlot_ >= 0) {
        // Blanked instead of erased: the slot numbers stored in the other behaviours stay right
        // until compactLive rewrites them.
        live_[b.updateSlot_] = nullptr;
        b.updateSlot_ = -1;
        liveDirty_ = true;
    }
}

void Engine::refreshActivation(Object& o) {
    if (!o.adopted_) return;
    bool active = o.activeInHierarchy();
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        // A component awaiting destruction that is already off needs nothing more; one still live
        // goes on, so that it is switched off below.
        if (c->destroyPending_ && !c->live_) continue;
        if (active && !c->awoken_) {
            c->awoken_ = true;
            guarded("awake", [&] { c->awake(); });
            if (!o.adopted_) return;
        }
        bool want = active && c->enabled_ && !c->destroyPending_;
        if (want == c->live_) continue;
        // Recorded before the callback runs, so a nested refresh started from onEnable or
        // onDisable finds the state settled and does not call it twice.
        c->live_ = want;
        auto* b = dynamic_cast<Behaviour*>(c);
        if (b) behaviourLive(*b, want);
        if (want) {
            guarded("onEnable", [&] { c->onEnable(); });
        } else {
            guarded("onDisable", [&] { c->onDisable(); });
            if (b && !active) stopAllRoutines(*b);  // deactivating an object stops its routines
        }
    }
    for (size_t i = 0; i < o.transform_->children().size(); ++i)
        refreshActivation(o.transform_->children()[i]->gameObject());
}

}  // namespace eng
