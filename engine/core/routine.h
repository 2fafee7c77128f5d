#pragma once
// Routines: coroutines started on a behaviour that wait on game time, the next frame, a
// condition or a scene load, and stop with their behaviour's object.
//
//   eng::Routine Blink(Light* l) {
//       for (;;) { l->toggle(); co_await eng::WaitForSeconds{0.5f}; }
//   }
//   startRoutine(Blink(light));
//
// Build a condition wait as a named local and await that ("WaitUntil done(f); co_await done;")
// rather than awaiting a temporary made from a lambda with captures: GCC 12 destroys such
// temporaries a second time when a routine is stopped while it waits, which releases whatever
// the lambda captured twice.
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/coroutine.h"

namespace eng {

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Condition, FixedStep };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;              // game or real time, by kind
    unsigned long long frame = 0;  // frame in which the wait began
    std::function<bool()> condition;
};

class Routine {
  public:
    struct promise_type {
        WaitState wait;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        std::exception_ptr error;
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }
    Handle release() { return std::exchange(handle_, {}); }

  private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Awaitables. Each records what the routine waits for; the engine resumes it when due.
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
void beginWait(Routine::promise_type& p, WaitState state);

struct NextFrame : WaitBase {
    void await_suspend(Routine::Handle h) {
        beginWait(h.promise(), {WaitKind::NextFrame, 0, 0, {}});
    }
};
struct WaitForFixedUpdate : WaitBase {
    void await_suspend(Routine::Handle h) {
        beginWait(h.promise(), {WaitKind::FixedStep, 0, 0, {}});
    }
};
// Game time: stands still while the time scale is 0.
struct WaitForSeconds : WaitBase {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h);
};
struct WaitForSecondsRealtime : WaitBase {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h);
};
struct WaitUntil : WaitBase {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    void await_suspend(Routine::Handle h) {
        beginWait(h.promise(), {WaitKind::Condition, 0, 0, std::move(condition)});
    }
};
struct WaitWhile : WaitBase {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    void await_suspend(Routine::Handle h) {
        auto c = std::move(condition);
        beginWait(h.promise(), {WaitKind::Condition, 0, 0, [c] { return !c(); }});
    }
};

}  // namespace eng
