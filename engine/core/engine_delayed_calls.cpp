// Delayed and repeating calls of a behaviour's operations by name.
#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/engine_internal.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_info.h"

namespace eng {

// The name and the argument type are checked when the call is requested, so a mistake is logged
// there and nothing is queued.
void Engine::schedule(Behaviour& target, std::string_view op, float delay, float rate) {
    const OpInfo* info = target.type().findOp(op);
    if (!info) {
        Log::error("Trying to call " + std::string(op) + " on " + target.type().name +
                   " of object " + target.name() + ", which has no such operation.");
        return;
    }
    if (info->arg != ArgType::None) {
        Log::error("Trying to call " + std::string(op) + " on " + target.type().name +
                   " of object " + target.name() +
                   " later: delayed calls pass no argument, and it takes " + toString(info->arg) +
                   ".");
        return;
    }
    auto s = std::make_unique<Scheduled>();
    s->target = Ref<Behaviour>(&target);
    s->raw = &target;
    s->op = std::string(op);
    // Due times are absolute game time: a delay of 2 asked for at time 10 falls due at 12. A
    // negative delay counts as 0.
    s->due = time_.time + std::max(0.f, delay);
    s->rate = rate;
    s->seq = scheduleSeq_++;
    scheduled_.push_back(std::move(s));
}

// Only marks the entries; runScheduled erases them at its end. An operation can therefore cancel
// calls, its own included, while the pass still holds pointers to them.
void Engine::cancel(const Behaviour& target, std::string_view op) {
    for (auto& s : scheduled_)
        if (s->raw == &target && s->op == op) s->cancelled = true;
}

void Engine::cancelAll(const Behaviour& target) {
    for (auto& s : scheduled_)
        if (s->raw == &target) s->cancelled = true;
}

bool Engine::isScheduled(const Behaviour& target, std::string_view op) const {
    for (auto& s : scheduled_)
        if (!s->cancelled && s->raw == &target && s->op == op && s->target) return true;
    return false;
}

// The due calls are picked before any of them runs, so a call scheduled during the pass waits for
// the next pass, even with a delay of 0. The pointers stay good while scheduled_ grows, because it
// holds each entry through a unique_ptr.
void Engine::runScheduled() {
    std::vector<Scheduled*> due;
    for (auto& s : scheduled_)
        if (!s->cancelled && s->due <= time_.time + kDueMargin) due.push_back(s.get());
    std::sort(due.begin(), due.end(), [](auto* a, auto* b) {
        // Equal due times run in the order they were scheduled.
        return a->due != b->due ? a->due < b->due : a->seq < b->seq;
    });
    for (Scheduled* s : due) {
        if (s->cancelled) continue;  // cancelled by an earlier call of this pass
        Behaviour* b = s->target.get();
        if (!b) {
            s->cancelled = true;
            continue;
        }
        // Settled before the operation runs, so that it can cancel its own repetition. The next
        // time counts from the old due time, not from now, so repeats do not drift. A late call
        // catches up once per pass: due at 1.0 with rate 0.5, at time 2.2 it runs once and becomes
        // due at 1.5.
        if (s->rate > 0)
            s->due += s->rate;
        else
            s->cancelled = true;
        if (const OpInfo* op = b->type().findOp(s->op))
            guarded(s->op.c_str(), [&] { op->call(*b, Value{}); });
    }
    scheduled_.erase(std::remove_if(scheduled_.begin(), scheduled_.end(),
                                    [](auto& s) { return s->cancelled || !s->target; }),
                     scheduled_.end());
}

}  // namespace eng
