// Routines: starting, resuming when their wait is over, and stopping them with their owner.
#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/engine_internal.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace eng {

// Records the wait through the current engine, which stamps it with its own frame count.
void beginWait(Routine::promise_type& p, WaitState state) {
    Engine::get().noteWait(p, std::move(state));
}

void WaitForSeconds::await_suspend(Routine::Handle h) {
    // The deadline is fixed at the moment of suspension: 1.5 seconds awaited at game time 10 end
    // at 11.5. It is game time, so the wait stands still while game time does.
    beginWait(h.promise(), {WaitKind::GameSeconds, Engine::get().time().time + seconds, 0, {}});
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) {
    beginWait(h.promise(),
              {WaitKind::RealSeconds, Engine::get().time().realtimeSinceStartup + seconds, 0, {}});
}

void Engine::noteWait(Routine::promise_type& p, WaitState state) {
    // The stamp keeps a next-frame wait from ending in the frame it began: one made in frame 7 is
    // ready from frame 8.
    state.frame = time_.frameCount;
    p.wait = std::move(state);
}

// Takes over the coroutine and runs it at once, inside this call, up to its first wait. The id is
// returned even if the routine has already finished by then; 0 means that nothing was started, as
// ids begin at 1.
RoutineId Engine::startRoutine(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    auto r = std::make_unique<RunningRoutine>();
    r->owner = Ref<Behaviour>(&owner);
    r->raw = &owner;
    r->id = nextRoutineId_++;
    r->handle = h;
    // Used in place of an index or iterator: the body may start further routines and make
    // routines_ reallocate, but the entry itself does not move.
    RunningRoutine* raw = r.get();
    routines_.push_back(std::move(r));
    RoutineId id = raw->id;
    if (!owner.gameObject().activeInHierarchy()) {
        Log::warning("Routine not started: object " + owner.name() + " is inactive.");
        raw->stop();
        return 0;
    }
    resumeRoutine(*raw);
    return id;
}

bool Engine::resumeRoutine(RunningRoutine& r) {
    if (r.finished || !r.handle) return false;
    // The old wait is cleared before resuming; doing it afterwards would wipe the wait the body
    // has just set.
    r.handle.promise().wait = {};
    // While this is set, stop() only marks the routine finished. A coroutine may be destroyed only
    // while suspended, so the frame is freed below, once resume() has returned.
    r.running = true;
    r.handle.resume();
    r.running = false;
    if (r.finished) {  // stopped from inside itself
        r.handle.destroy();
        r.handle = {};
        return true;
    }
    if (r.handle.done()) {
        // The stored exception is rethrown only to read its message. It ends this routine and does
        // not reach the frame loop.
        if (auto err = r.handle.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& e) {
                reportError("routine", e.what());
            } catch (...) {
                reportError("routine", "unknown exception");
            }
        }
        r.finished = true;
        r.handle.destroy();
        r.handle = {};
    }
    return true;
}

void Engine::runRoutines() {
    // Fixed up front: routines started during the pass have already run their first stretch in
    // startRoutine and are first examined in the next pass.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RunningRoutine& r = *routines_[i];
        if (r.finished) continue;
        Behaviour* owner = r.owner.get();
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            r.stop();
            continue;
        }
        const WaitState& w = r.handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::None:
            case WaitKind::NextFrame:
                ready = time_.frameCount > w.frame;
                break;
            case WaitKind::GameSeconds:
                ready = time_.time + kDueMargin >= w.until;
                break;
            case WaitKind::RealSeconds:
                ready = time_.realtimeSinceStartup + kDueMargin >= w.until;
                break;
            case WaitKind::Condition: {
                bool ok = false;
                // A condition that is empty or throws counts as not met, so the routine goes on
                // waiting.
                guarded("routine condition", [&] { ok = w.condition && w.condition(); });
                ready = ok;
                break;
            }
            case WaitKind::FixedStep:
                ready = false;
                break;
        }
        if (ready) resumeRoutine(r);
    }
    // Finished entries are erased here, after the loop; stopping a routine from inside the pass
    // therefore does not shift the others.
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return r->finished; }),
        routines_.end());
}

void Engine::stopRoutine(const Behaviour& owner, RoutineId id) {
    // The owner has to match as well, so a behaviour cannot stop another's routine by its id.
    for (auto& r : routines_)
        if (r->raw == &owner && r->id == id && !r->finished) r->stop();
}

void Engine::stopAllRoutines(const Behaviour& owner) {
    for (auto& r : routines_)
        if (r->raw == &owner && !r->finished) r->stop();
}

}  // namespace eng
