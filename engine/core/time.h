/*
 * Static shortcuts look up the current engine on each call and hold no state of their own, so an
 * engine must exist. setTimeScale() is the one that writes.
 */
#pragma once
// Read access to the current engine's clocks.
#include "engine/core/engine.h"

namespace eng {

struct Time {
    static float time() { return float(Engine::get().time().time); }
    // Use this for long runs: near 100000 seconds a float can only step by about 0.008.
    static double timeAsDouble() { return Engine::get().time().time; }
    static float unscaledTime() { return float(Engine::get().time().unscaledTime); }
    static float realtimeSinceStartup() { return float(Engine::get().time().realtimeSinceStartup); }
    static float timeSinceLevelLoad() {
        auto& t = Engine::get().time();
        // The difference is taken before narrowing to float, which keeps small level times exact
        // late in a run.
        return float(t.time - t.levelLoadTime);
    }
    // Inside a physics step this is the fixed step, as game code expects.
    static float deltaTime() {
        auto& t = Engine::get().time();
        return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
    }
    static float unscaledDeltaTime() { return Engine::get().time().unscaledDeltaTime; }
    static float fixedDeltaTime() { return Engine::get().time().fixedDeltaTime; }
    static float fixedTime() { return float(Engine::get().time().fixedTime); }
    static float timeScale() { return Engine::get().time().timeScale; }
    // A negative scale is stored as 0.
    static void setTimeScale(float s) { Engine::get().time().timeScale = s < 0 ? 0 : s; }
    static unsigned long long frameCount() { return Engine::get().time().frameCount; }
};

}  // namespace eng
