#pragma once
// What the engine's own files share: the queues of delayed calls and routines and the margin
// that decides when something is due. Not for use outside engine/core.
#include <string>

#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace eng {

// Delays are floats and frame times are sums of frame deltas, so a call due at 0.5 s could
// miss the frame that reaches 0.5 s by a rounding error and run one frame late. Anything due
// within this margin of the current time is due now.
inline constexpr double kDueMargin = 1e-5;

struct Engine::Scheduled {
    Ref<Behaviour> target;
    const Behaviour* raw;
    std::string op;
    double due;
    float rate;  // <= 0: once
    unsigned long long seq;
    bool cancelled = false;
};

struct Engine::RunningRoutine {
    Ref<Behaviour> owner;
    const Behaviour* raw;
    RoutineId id;
    Routine::Handle handle;
    bool finished = false;
    bool running = false;  // inside resume: its frame must not be freed now

    void stop() {
        finished = true;
        if (handle && !running) {
            handle.destroy();
            handle = {};
        }
    }
};

}  // namespace eng
