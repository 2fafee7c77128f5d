// Callback order and deferred destruction.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/ref.h"
#include "engine/core/time.h"
#include "tests/engine/core/core_fixture.h"

namespace tbtest {
namespace {

using V = std::vector<std::string>;

class Lifecycle : public EngineTest {};

TEST_F(Lifecycle, FirstFramesRunStartThenStepsThenUpdatesThenLateUpdates) {
    spawn("a");
    spawn("b");
    EXPECT_EQ(take(), (V{"a.awake", "a.onEnable", "b.awake", "b.onEnable"}));

    // 0.05 s of game time: two 0.02 s physics steps, 0.01 s carried over.
    engine.tick(0.05);
    // Each phase covers both recorders, in creation order, before the next begins. Every physics
    // step is a phase of its own, so the two steps alternate a, b, a, b.
    EXPECT_EQ(take(), (V{"a.start", "b.start", "a.fixedUpdate", "b.fixedUpdate", "a.fixedUpdate",
                         "b.fixedUpdate", "a.update", "b.update", "a.lateUpdate", "b.lateUpdate"}));
    // Another 0.05 s: 0.06 s in the accumulator, three steps; start is not repeated.
    engine.tick(0.05);
    EXPECT_EQ(of("a"), (V{"fixedUpdate", "fixedUpdate", "fixedUpdate", "update", "lateUpdate"}));
}

TEST_F(Lifecycle, PhysicsStepsFollowGameTimeNotFrames) {
    spawn("a");
    // A default frame of 0.02 s is one whole step, so the rows below start with nothing carried
    // over; take() then drops the entries of this frame.
    frames(1);
    take();
    struct Case {
        double dt;
        float timeScale;
        // Worked through: 0.1 s gives 5 steps; 0.01 s gives none and is carried, and the next 0.01
        // s completes one; scale 0 adds nothing; 0.04 s at 0.5 is 0.02 s, one step; 0.1 s at 2 is
        // 0.2 s, ten steps.
        int steps;
    };
    // Carried-over time accumulates across the rows, like consecutive frames.
    for (Case c : {Case{0.1, 1, 5}, Case{0.01, 1, 0}, Case{0.01, 1, 1}, Case{0.1, 0, 0},
                   Case{0.04, 0.5f, 1}, Case{0.1, 2, 10}}) {
        eng::Time::setTimeScale(c.timeScale);
        engine.tick(c.dt);
        auto entries = of("a");
        EXPECT_EQ(std::count(entries.begin(), entries.end(), "fixedUpdate"), c.steps)
            << "dt " << c.dt << " scale " << c.timeScale;
        // of() leaves the journal as it was, so without this the next row would count these steps
        // again.
        take();
    }
}

TEST_F(Lifecycle, AwakeWaitsForActivationAndEnableFollowsActiveAndEnabled) {
    eng::Object* parent = eng::Object::create("parent");
    parent->setActive(false);
    Recorder* child = spawn("c", &parent->transform());
    EXPECT_TRUE(take().empty()) << "an object under an inactive parent gets no callbacks";
    EXPECT_FALSE(child->isActiveAndEnabled());

    parent->setActive(true);
    EXPECT_EQ(take(), (V{"c.awake", "c.onEnable"}));
    frames(1);
    take();

    child->setEnabled(false);
    frames(1);
    EXPECT_EQ(take(), (V{"c.onDisable"})) << "a disabled behaviour is not updated";
    child->setEnabled(true);
    parent->setActive(false);
    parent->setActive(true);
    frames(1);
    EXPECT_EQ(take(), (V{"c.onEnable", "c.onDisable", "c.onEnable", "c.fixedUpdate", "c.update",
                         "c.lateUpdate"}))
        << "no second awake or start";
}

TEST_F(Lifecycle, BehaviourAddedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    Recorder* a = spawn("a");
    frames(1);
    take();
    a->nextUpdate = [&] {
        auto* late = a->gameObject().addComponent<Recorder>();
        late->id = "n";  // set after awake/onEnable, which already ran as "r"
    };
    frames(1);
    EXPECT_EQ(of("n"), V{}) << "not started nor updated in the frame it was added";
    EXPECT_EQ(of("r"), (V{"awake", "onEnable"}));
    take();
    frames(1);
    // The pending start comes ahead of the physics step, so even the first fixedUpdate finds a
    // started behaviour.
    EXPECT_EQ(of("n"), (V{"start", "fixedUpdate", "update", "lateUpdate"}));
}

TEST_F(Lifecycle, DestroyedObjectStaysUsableUntilTheFrameEndsThenIsDisabledAndFreed) {
    Recorder* a = spawn("a");
    Recorder* b = spawn("b");
    Recorder* child = spawn("c", &b->transform());
    // b and child dangle once the frame has ended, so later checks use these refs, which turn
    // empty when their target is freed.
    eng::Ref<Recorder> rb(b), rc(child);
    eng::Ref<eng::Object> ob(&b->gameObject());
    frames(1);
    take();

    a->nextUpdate = [&] {
        eng::Object::destroy(&b->gameObject());
        // Still there for the rest of the frame.
        EXPECT_TRUE(rb);
        EXPECT_TRUE(b->gameObject().isDestroyed());
        EXPECT_EQ(b->gameObject().getComponent<Recorder>(), b);
        EXPECT_EQ(eng::Object::find("b"), &b->gameObject());
    };
    frames(1);
    // b and c still get their update and lateUpdate after a has asked for the destruction. At the
    // end of the frame the whole subtree is disabled, parent first, before any of it receives
    // onDestroy.
    EXPECT_EQ(take(), (V{"a.fixedUpdate", "b.fixedUpdate", "c.fixedUpdate", "a.update", "b.update",
                         "c.update", "a.lateUpdate", "b.lateUpdate", "c.lateUpdate", "b.onDisable",
                         "c.onDisable", "b.onDestroy", "c.onDestroy"}));
    EXPECT_FALSE(rb);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(ob);
    EXPECT_EQ(eng::Object::find("b"), nullptr);
    EXPECT_EQ(engine.objectCount(), 1u);
    frames(1);
    EXPECT_EQ(take(), (V{"a.fixedUpdate", "a.update", "a.lateUpdate"}));
}

TEST_F(Lifecycle, DelayedDestructionWaitsForGameTime) {
    Recorder* a = spawn("a");
    eng::Ref<Recorder> ra(a);
    eng::Object::destroy(&a->gameObject(), 0.5f);
    frames(24);  // 0.48 s
    EXPECT_TRUE(ra);
    eng::Time::setTimeScale(0);
    frames(100);
    EXPECT_TRUE(ra) << "a paused game does not reach the delay";
    eng::Time::setTimeScale(1);
    frames(1);  // 0.5 s
    EXPECT_FALSE(ra);
    auto events = of("a");
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(V(events.end() - 2, events.end()), (V{"onDisable", "onDestroy"}));
}

TEST_F(Lifecycle, DestroyingAComponentKeepsItsObject) {
    Recorder* a = spawn("a");
    eng::Object& o = a->gameObject();
    frames(1);
    take();
    // Passing the component rather than its object limits the destruction to it. Like an object,
    // it stays in place and gets its callbacks until the frame ends.
    eng::Object::destroy(a);
    EXPECT_EQ(o.getComponent<Recorder>(), a);
    frames(1);
    EXPECT_EQ(take(),
              (V{"a.fixedUpdate", "a.update", "a.lateUpdate", "a.onDisable", "a.onDestroy"}));
    EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
    EXPECT_EQ(eng::Object::find("a"), &o);
}

TEST_F(Lifecycle, DestructionRequestedWhileDestroyingHappensInTheSameFrame) {
    Recorder* a = spawn("a");
    Recorder* b = spawn("b");
    eng::Ref<Recorder> ra(a), rb(b);
    // Runs from a's onDestroy, when the end-of-frame destruction is already under way, so b joins
    // a pass in progress and must still be gone after the same tick.
    a->onDestroyHook = [&] { eng::Object::destroy(&b->gameObject()); };
    eng::Object::destroy(&a->gameObject());
    eng::Object::destroy(&a->gameObject());  // twice is once
    frames(1);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    auto events = of("a");
    EXPECT_EQ(std::count(events.begin(), events.end(), "onDestroy"), 1);
    EXPECT_EQ(of("b").back(), "onDestroy");
}

TEST_F(Lifecycle, ObjectsCreatedUnderADyingObjectGoWithIt) {
    Recorder* a = spawn("a");
    spawn("kid", &a->transform());
    // Counted with a and kid alive. late is both created and freed within the tick, so only those
    // two are missing afterwards.
    const size_t owned = engine.ownedObjectCount();
    eng::Ref<eng::Object> late;
    a->onDestroyHook = [&] {
        Recorder* r = spawn("late", &a->transform());
        late.reset(&r->gameObject());
    };
    eng::Object::destroy(&a->gameObject());
    frames(1);
    EXPECT_FALSE(late);
    EXPECT_EQ(engine.ownedObjectCount(), owned - 2);
    // awake and onEnable run inside spawn(), during a's onDestroy; the object is then torn down in
    // the same tick, before a start or an update could reach it.
    EXPECT_EQ(of("late"), (V{"awake", "onEnable", "onDisable", "onDestroy"}));
}

TEST_F(Lifecycle, TemplatesCannotBeDestroyedFromGameCode) {
    eng::Object* tmpl = engine.newObject("prefab", true);
    eng::Ref<eng::Object> rt(tmpl);
    eng::Object::destroy(tmpl);
    frames(1);
    EXPECT_TRUE(rt) << "copies would be taken from a freed template";
    // SetUp() cleared the log, so an entry with this name comes from this test: the refused
    // destroy is reported, not silently dropped.
    EXPECT_TRUE(eng::Log::contains("prefab"));
}

// A system that goes while the frame runs (a physics world owned by a scene object that a scene
// switch destroys) is not called again in that pass, nor after.
TEST_F(EngineTest, ASystemRemovedDuringAPassIsNotCalled) {
    struct Counting : eng::EngineSystem {
        std::function<void()> atEnd;
        int ends = 0, steps = 0;
        void endFrame() override {
            ++ends;
            if (atEnd) atEnd();
        }
        void simulate(float) override { ++steps; }
    };
    Counting first, second;
    engine.addSystem(&first);
    engine.addSystem(&second);
    // Runs while the engine is going through its systems at the end of the frame, with second
    // still to come. The hook stays set, so the next tick asks to remove second again, when it is
    // already gone.
    first.atEnd = [&] { engine.removeSystem(&second); };
    engine.tick(0.02);  // one step, then the end of the frame, where the first removes the second
    EXPECT_EQ(first.ends, 1);
    EXPECT_EQ(second.steps, 1);
    EXPECT_EQ(second.ends, 0);
    engine.tick(0.02);
    EXPECT_EQ(first.steps, 2);
    EXPECT_EQ(second.steps, 1);
    EXPECT_EQ(second.ends, 0);
    // first lives on this test's stack, while the engine belongs to the fixture and outlives it,
    // so its address has to be withdrawn before the function returns.
    engine.removeSystem(&first);
}

}  // namespace
}  // namespace tbtest
