/*
 * Drives the game one frame at a time. tick advances the clocks, then starts new behaviours, runs
 * the physics steps that are due, and passes through input, scheduled calls, updates, routines and
 * late updates before drawing and destruction. While suspended, game logic and physics are left
 * out, but input, drawing, destruction and end-of-frame work go on. The passes share live_, whose
 * entries may be null.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/engine_internal.h"
#include "engine/core/heap.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace eng {

namespace {
Engine* gCurrent = nullptr;
}

// Engines nest: each remembers the one that was current and puts it back when destroyed, so they
// must be destroyed in reverse order.
Engine::Engine() : previous_(gCurrent) {
    gCurrent = this;
}

Engine::~Engine() {
    // Done while gCurrent still points here, so code run by the destruction finds this engine
    // through get().
    destroyAll();
    gCurrent = previous_;
}

Engine& Engine::get() {
    if (!gCurrent) {
        std::fprintf(stderr, "fatal: no engine is running\n");
        std::abort();
    }
    return *gCurrent;
}

bool Engine::exists() {
    return gCurrent != nullptr;
}

void Engine::reportError(const char* what, const char* message) {
    std::string text = "Exception in ";
    text += what;
    text += ": ";
    text += message;
    Log::error(text);
}

void Engine::addSystem(EngineSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end())
        systems_.push_back(system);
}

void Engine::removeSystem(EngineSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// The frame: starts, physics steps, input, delayed calls, updates, routines, drawing,
// destruction.

void Engine::tick(double realDelta) {
    if (realDelta < 0) realDelta = 0;
    auto& t = time_;
    ++t.frameCount;
    t.realtimeSinceStartup += realDelta;
    // The clocks add up the deltas in double precision; the float deltas are what game code
    // reads for the frame.
    suspended_ = suspendRequested_;
    // A long stall is cut to maximumDeltaTime for game time; only realtimeSinceStartup gets the
    // full delta.
    double unscaled = std::min<double>(realDelta, t.maximumDeltaTime);
    double scaled = suspended_ ? 0.0 : unscaled * t.timeScale;
    t.unscaledDeltaTime = float(unscaled);
    t.unscaledTime += unscaled;
    t.deltaTime = float(scaled);
    t.time += scaled;

    if (!suspended_) {
        runStarts();
        // What is left carries over: from an empty accumulator, a 0.05 s frame with 0.02 s steps
        // runs two steps and keeps 0.01 s.
        t.fixedAccumulator += scaled;
        // A small tolerance keeps 0.02 s steps aligned with frames of exactly 1/50 s.
        while (t.fixedAccumulator >= t.fixedDeltaTime - 1e-9) {
            t.fixedAccumulator -= t.fixedDeltaTime;
            t.fixedTime += t.fixedDeltaTime;
            runFixedStep();
        }
    }
    forEachSystem([&](EngineSystem* s) { guarded("input", [&] { s->readInput(); }); });
    if (!suspended_) {
        runScheduled();
        runUpdates();
        runRoutines();
        runLateUpdates();
    }
    compactLive();
    forEachSystem([&](EngineSystem* s) { guarded("drawing", [&] { s->render(); }); });
    runDestruction();
    forEachSystem([&](EngineSystem* s) { guarded("end of frame", [&] { s->endFrame(); }); });
    heap::maintain();
}

void Engine::runStarts() {
    // Starts may enable further behaviours; those start in the same pass.
    for (int round = 0; round < 64 && !pendingStart_.empty(); ++round) {
        // Moved out so that a start which queues more behaviours does not disturb this loop. They
        // form the next round; after 64 rounds the rest wait for the next tick.
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (Behaviour* b : batch) {
            if (!b || b->started_ || !b->live_) continue;
            // Set before the call, so a behaviour queued twice is started once.
            b->started_ = true;
            guarded("start", [&] { b->start(); });
        }
    }
}

void Engine::runFixedStep() {
    time_.inFixedStep = true;
    // Indexed, with the size read anew each time, so the loop stays valid if a hook appends to
    // live_.
    for (size_t i = 0; i < live_.size(); ++i) {
        Behaviour* b = live_[i];
        if (b && b->started_) guarded("fixedUpdate", [&] { b->fixedUpdate(); });
    }
    forEachSystem(
        [&](EngineSystem* s) { guarded("physics", [&] { s->simulate(time_.fixedDeltaTime); }); });
    // Routines waiting for the physics step resume right after it.
    size_t n = routines_.size();
    // Routines added during this loop lie beyond n and are not resumed in this step. The list must
    // not shrink meanwhile.
    for (size_t i = 0; i < n; ++i) {
        auto& r = *routines_[i];
        if (!r.finished && r.handle && r.handle.promise().wait.kind == WaitKind::FixedStep)
            resumeRoutine(r);
    }
    time_.inFixedStep = false;
}

void Engine::runUpdates() {
    for (size_t i = 0; i < live_.size(); ++i) {
        // Behaviours that runStarts has not reached yet are skipped.
        Behaviour* b = live_[i];
        if (b && b->started_) guarded("update", [&] { b->update(); });
    }
}

// A separate pass, so that each lateUpdate sees the results of this frame's updates and resumed
// routines.
void Engine::runLateUpdates() {
    for (size_t i = 0; i < live_.size(); ++i) {
        Behaviour* b = live_[i];
        if (b && b->started_) guarded("lateUpdate", [&] { b->lateUpdate(); });
    }
}

}  // namespace eng
