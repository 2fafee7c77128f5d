// Delayed calls by operation name and routines: game time, pause, cancellation, and routines
// stopping with their object.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "tests/engine/core/core_fixture.h"

namespace tbtest {
namespace {

class Timing : public EngineTest {
  protected:
    // Runs frames of 0.02 s until game time reaches t (to within a frame).
    void runUntil(double t) {
        while (engine.time().time + 1e-6 < t) engine.tick(0.02);
    }
};

TEST_F(Timing, DelayedCallRunsOnceAfterItsDelayOfGameTimeAndFreezesWhilePaused) {
    Recorder* a = spawn("a");
    a->invoke("Ping", 0.5f);
    EXPECT_TRUE(a->isInvoking("Ping"));
    runUntil(0.3);
    eng::Time::setTimeScale(0);
    frames(200);  // four seconds of real time
    EXPECT_EQ(a->pings, 0);
    eng::Time::setTimeScale(1);
    runUntil(0.48);
    EXPECT_EQ(a->pings, 0);
    runUntil(0.5);
    EXPECT_EQ(a->pings, 1);
    runUntil(2);
    EXPECT_EQ(a->pings, 1);
    EXPECT_FALSE(a->isInvoking("Ping"));
}

TEST_F(Timing, RepeatingCallKeepsItsRate) {
    Recorder* a = spawn("a");
    a->invokeRepeating("Ping", 0.1f, 0.25f);
    runUntil(0.1);
    EXPECT_EQ(a->pings, 1);
    runUntil(1.1);  // 0.1, 0.35, 0.6, 0.85, 1.1
    EXPECT_EQ(a->pings, 5);
}

TEST_F(Timing, CancelByNameDropsEveryPendingCallOfThatNameOnly) {
    Recorder* a = spawn("a");
    Recorder* b = spawn("b");
    a->invoke("Ping", 0.2f);
    a->invoke("Ping", 0.4f);
    a->invokeRepeating("Ping", 0.1f, 0.1f);
    a->invoke("Pong", 0.3f);
    b->invoke("Ping", 0.2f);
    a->cancelInvoke("Ping");
    EXPECT_FALSE(a->isInvoking("Ping"));
    EXPECT_TRUE(a->isInvoking("Pong"));
    runUntil(1);
    EXPECT_EQ(a->pings, 0);
    EXPECT_EQ(b->pings, 1) << "another behaviour's calls of that name stay";
    auto events = of("a");
    EXPECT_EQ(std::count(events.begin(), events.end(), "Pong"), 1);
}

TEST_F(Timing, CancelFromInsideADueCallDropsCallsDueInTheSameFrame) {
    Recorder* a = spawn("a");
    // All three fall due in the same frame; the canceller was scheduled first, so it runs
    // first and the Pings due right after it must not run.
    a->invoke("CancelPings", 0.1f);
    a->invoke("Ping", 0.1f);
    a->invokeRepeating("Ping", 0.1f, 0.1f);
    runUntil(0.5);
    EXPECT_EQ(a->pings, 0);
}

TEST_F(Timing, CallsOnADestroyedBehaviourAreSkipped) {
    Recorder* a = spawn("a");
    a->invoke("Ping", 0.1f);
    eng::Object::destroy(&a->gameObject());
    frames(1);
    runUntil(0.5);  // must not touch the freed behaviour
    EXPECT_EQ(of("a").back(), "onDestroy");
}

TEST_F(Timing, OperationsThatCannotBeCalledLaterAreReportedNotScheduled) {
    Recorder* a = spawn("a");
    a->invoke("Nope", 0.1f);
    EXPECT_FALSE(a->isInvoking("Nope"));
    EXPECT_TRUE(eng::Log::contains("Nope"));
    a->invokeRepeating("Rename", 0.1f, 0.1f);  // takes a text; a delayed call has none to give
    EXPECT_FALSE(a->isInvoking("Rename"));
    EXPECT_TRUE(eng::Log::contains("Rename"));
    runUntil(0.5);
    EXPECT_EQ(a->id, "a");
}

// A routine that counts its steps; the guard notes when the routine's frame is freed.
struct Steps {
    int waited = 0;
    bool finished = false;
    bool freed = false;
};
struct Guard {
    Steps* s;
    ~Guard() { s->freed = true; }
};

eng::Routine waitTwice(Steps* s, float seconds) {
    Guard g{s};
    co_await eng::WaitForSeconds(seconds);
    ++s->waited;
    co_await eng::WaitForSeconds(seconds);
    ++s->waited;
    s->finished = true;
}

TEST_F(Timing, RoutineWaitsInGameTimeFreezesAtTimeScaleZeroAndResumes) {
    Recorder* a = spawn("a");
    Steps s;
    a->startRoutine(waitTwice(&s, 0.5f));
    runUntil(0.4);
    eng::Time::setTimeScale(0);
    frames(200);
    EXPECT_EQ(s.waited, 0);
    eng::Time::setTimeScale(1);
    runUntil(0.5);
    EXPECT_EQ(s.waited, 1);
    runUntil(0.98);
    EXPECT_EQ(s.waited, 1);
    runUntil(1.0);
    EXPECT_TRUE(s.finished);
    EXPECT_TRUE(s.freed);
    EXPECT_EQ(engine.routineCount(), 0u);
}

eng::Routine mixedWaits(std::vector<std::string>* out, const bool* flag) {
    out->push_back("begin");
    co_await eng::NextFrame{};
    out->push_back("next frame");
    co_await eng::WaitForSecondsRealtime(0.1f);
    out->push_back("real time");
    eng::WaitUntil flagSet([flag] { return *flag; });
    co_await flagSet;
    out->push_back("condition");
}

TEST_F(Timing, RealTimeWaitsAndConditionsRunWhilePaused) {
    Recorder* a = spawn("a");
    std::vector<std::string> out;
    bool flag = false;
    eng::Time::setTimeScale(0);
    a->startRoutine(mixedWaits(&out, &flag));
    EXPECT_EQ(out, (std::vector<std::string>{"begin"})) << "runs at once up to its first wait";
    frames(1);
    EXPECT_EQ(out.size(), 2u);
    frames(5);
    EXPECT_EQ(out.size(), 3u) << "real time runs at time scale 0";
    frames(3);
    EXPECT_EQ(out.size(), 3u);
    flag = true;
    frames(1);
    EXPECT_EQ(out.size(), 4u);
}

TEST_F(Timing, RoutinesStopWithTheirObject) {
    Recorder* a = spawn("a");
    Recorder* b = spawn("b");
    Steps sa, sb, sc;
    a->startRoutine(waitTwice(&sa, 0.1f));
    b->startRoutine(waitTwice(&sb, 0.1f));
    frames(1);
    eng::Object::destroy(&a->gameObject());
    b->gameObject().setActive(false);
    runUntil(1);
    EXPECT_EQ(sa.waited, 0);
    EXPECT_TRUE(sa.freed) << "a destroyed object's routine is freed, locals and all";
    EXPECT_EQ(sb.waited, 0);
    EXPECT_TRUE(sb.freed) << "deactivating the object stops its routines";
    b->gameObject().setActive(true);
    runUntil(2);
    EXPECT_EQ(sb.waited, 0) << "and they do not come back";

    // Disabling only the behaviour keeps them running.
    Recorder* c = spawn("c");
    c->startRoutine(waitTwice(&sc, 0.1f));
    c->setEnabled(false);
    runUntil(3);
    EXPECT_TRUE(sc.finished);
}

eng::Routine stopsItself(eng::Behaviour* owner, Steps* s) {
    Guard g{s};
    co_await eng::NextFrame{};
    owner->stopAllRoutines();
    ++s->waited;  // the rest of this step still runs; the routine ends at its next wait
    co_await eng::NextFrame{};
    s->finished = true;
}

TEST_F(Timing, RoutineCanStopItselfAndOthers) {
    Recorder* a = spawn("a");
    Steps self, other;
    a->startRoutine(stopsItself(a, &self));
    a->startRoutine(waitTwice(&other, 0.5f));
    frames(3);
    EXPECT_EQ(self.waited, 1);
    EXPECT_FALSE(self.finished);
    EXPECT_TRUE(self.freed);
    EXPECT_TRUE(other.freed);
    EXPECT_EQ(other.waited, 0);
}

TEST_F(Timing, StopRoutineByIdStopsOnlyThatOne) {
    Recorder* a = spawn("a");
    Steps one, two;
    eng::RoutineId id = a->startRoutine(waitTwice(&one, 0.1f));
    a->startRoutine(waitTwice(&two, 0.1f));
    a->stopRoutine(id);
    runUntil(1);
    EXPECT_TRUE(one.freed);
    EXPECT_EQ(one.waited, 0);
    EXPECT_TRUE(two.finished);
}

TEST_F(Timing, RoutineOnAnInactiveObjectIsRefused) {
    Recorder* a = spawn("a");
    a->gameObject().setActive(false);
    Steps s;
    EXPECT_EQ(a->startRoutine(waitTwice(&s, 0.1f)), 0u);
    a->gameObject().setActive(true);
    runUntil(1);
    EXPECT_EQ(s.waited, 0);
    EXPECT_EQ(engine.routineCount(), 0u);
}

}  // namespace
}  // namespace tbtest

namespace tbtest {
namespace {

// A suspended game (an advert over it) calls no behaviour and keeps its clocks where they were,
// from the frame after the request to the frame after the end; unscaled time goes on.
TEST_F(Timing, SuspendedFramesCallNoBehaviourAndStopGameTime) {
    Recorder* a = spawn("a");
    a->invoke("Ping", 0.5f);
    frames(10);  // 0.2 s
    take();
    const double time = engine.time().time, fixed = engine.time().fixedTime;
    const double unscaled = engine.time().unscaledTime;
    a->nextUpdate = [&] { engine.setSuspended(true); };
    frames(1);  // the frame that asks still runs to its end
    EXPECT_EQ(of("a"), (std::vector<std::string>{"fixedUpdate", "update", "lateUpdate"}));
    EXPECT_FALSE(engine.suspended());
    take();
    frames(300);  // six seconds under the advert
    EXPECT_TRUE(engine.suspended());
    EXPECT_TRUE(take().empty()) << "no behaviour is called";
    EXPECT_NEAR(engine.time().time, time + 0.02, 1e-9);
    EXPECT_NEAR(engine.time().fixedTime, fixed + 0.02, 1e-9);
    EXPECT_NEAR(engine.time().unscaledTime, unscaled + 301 * 0.02, 1e-6);
    EXPECT_EQ(a->pings, 0);

    // Where it stood: the delayed call is due 0.28 s of game time after the advert.
    spawn("b");  // created while suspended: it starts once the game goes on
    frames(1);
    EXPECT_EQ(of("b"), (std::vector<std::string>{"awake", "onEnable"}));
    engine.setSuspended(false);
    frames(1);
    EXPECT_FALSE(engine.suspended());
    EXPECT_EQ(of("b"), (std::vector<std::string>{"awake", "onEnable", "start", "fixedUpdate",
                                                 "update", "lateUpdate"}));
    frames(12);
    EXPECT_EQ(a->pings, 0);
    frames(2);
    EXPECT_EQ(a->pings, 1);
}

}  // namespace
}  // namespace tbtest
