// One engine frame of the framework's scene-authoring pieces: 1,000 tweeners in mid-run
// (looping moves of plain objects along an easing curve) and 1,000 idle scripted actions
// (enabled, listening to OruActionCall, waiting for a script call that is not theirs).
// Target: under 0.2 ms a frame together. Each alone, and the same frame with one script call
// that none of the actions answers (the cost of them listening), as baselines.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "framework/oru_action.h"
#include "framework/oru_events.h"
#include "framework/oru_tweener.h"

namespace {

constexpr double kFrame = 1.0 / 60;

void addTweeners(int n) {
    for (int i = 0; i < n; ++i) {
        eng::Object* o = eng::Object::create("Tween" + std::to_string(i));
        o->setActive(false);  // set up first, as a scene file would
        o->transform().setPosition({float(i % 40), float(i / 40), 0});
        auto* t = o->addComponent<game::OruTweener>();
        // When enabled: a run from the position scaled by OutX, OutY back to the position.
        t->ease = game::Ease::EaseOutBounce;
        t->timetoFinishTween = 1.5f;
        t->loopTween = true;
        t->OutX = 0.5f;
        t->OutY = 2.f;
        o->setActive(true);
    }
}

void addActions(int n) {
    for (int i = 0; i < n; ++i) {
        eng::Object* o = eng::Object::create("Action" + std::to_string(i));
        auto* a = o->addComponent<game::OruAction>();
        a->SelectionState = game::ActionState::ScriptCall;
        a->ScriptName = "Door" + std::to_string(i);
        a->selectedTask = game::TaskType::Deactivate;
    }
}

void frame(benchmark::State& state, int tweeners, int actions, bool unansweredCall) {
    eng::Log::setEcho(false);
    game::OruEvents::Reset();
    eng::Engine engine;
    addTweeners(tweeners);
    addActions(actions);
    for (int i = 0; i < 120; ++i) engine.tick(kFrame);  // first frames done, runs under way
    if (tweeners) {
        // Measure moving tweeners, not finished ones.
        eng::Transform& last =
            eng::Object::find("Tween" + std::to_string(tweeners - 1))->transform();
        eng::Vec3 before = last.position();
        engine.tick(kFrame);
        if (last.position() == before) state.SkipWithError("the tweeners do not move");
    }
    const game::Sender call("NoSuchDoor");
    for (auto _ : state) {
        if (unansweredCall) game::OruEvents::OruActionCall.Raise(call);
        engine.tick(kFrame);
    }
    engine.destroyAll();
    game::OruEvents::Reset();
}

void BM_Frame_1000Tweeners_1000IdleActions(benchmark::State& s) {
    frame(s, 1000, 1000, false);
}
BENCHMARK(BM_Frame_1000Tweeners_1000IdleActions)->Unit(benchmark::kMicrosecond);

void BM_Frame_1000Tweeners_1000IdleActions_UnansweredCall(benchmark::State& s) {
    frame(s, 1000, 1000, true);
}
BENCHMARK(BM_Frame_1000Tweeners_1000IdleActions_UnansweredCall)->Unit(benchmark::kMicrosecond);

void BM_Frame_1000Tweeners(benchmark::State& s) {
    frame(s, 1000, 0, false);
}
BENCHMARK(BM_Frame_1000Tweeners)->Unit(benchmark::kMicrosecond);

void BM_Frame_1000IdleActions(benchmark::State& s) {
    frame(s, 0, 1000, false);
}
BENCHMARK(BM_Frame_1000IdleActions)->Unit(benchmark::kMicrosecond);

void BM_Frame_Empty(benchmark::State& s) {
    frame(s, 0, 0, false);
}
BENCHMARK(BM_Frame_Empty)->Unit(benchmark::kMicrosecond);

}  // namespace
