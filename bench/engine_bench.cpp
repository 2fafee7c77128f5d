// Per-frame cost of idle behaviours: an engine tick at 60 frames a second with 1,000 and
// 10,000 behaviours that do nothing, and nothing else in the scene (target: under 50 ns per
// behaviour). Baseline: a bare loop making the same virtual calls (update, lateUpdate and the
// 5/6 physics steps per frame) on the same behaviours.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/scene/registry.h"

namespace {

class Idle : public eng::Behaviour {
    TB_COMPONENT(Idle, eng::Behaviour)
  public:
    void update() override {}
    void lateUpdate() override {}
    void fixedUpdate() override {}
};
TB_REGISTER(Idle)

std::vector<eng::Behaviour*> populate(int n) {
    std::vector<eng::Behaviour*> out;
    // Objects in small trees, as scenes are built.
    for (int i = 0; i < n; i += 10) {
        eng::Object* root = eng::Object::create("Root");
        out.push_back(root->addComponent<Idle>());
        for (int k = 1; k < 10 && i + k < n; ++k)
            out.push_back(eng::Object::create("Child", &root->transform())->addComponent<Idle>());
    }
    return out;
}

void perBehaviour(benchmark::State& state, int n) {
    state.counters["ns_per_behaviour"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EngineTickIdle(benchmark::State& state) {
    eng::Log::setEcho(false);
    eng::Engine engine;
    int n = int(state.range(0));
    populate(n);
    engine.tick(1.0 / 60);  // first frame: the starts
    for (auto _ : state) engine.tick(1.0 / 60);
    perBehaviour(state, n);
}
BENCHMARK(BM_EngineTickIdle)->Arg(1000)->Arg(10000);

void BM_BareVirtualCalls(benchmark::State& state) {
    eng::Log::setEcho(false);
    eng::Engine engine;
    int n = int(state.range(0));
    std::vector<eng::Behaviour*> list = populate(n);
    int frame = 0;
    for (auto _ : state) {
        // 50 steps a second at 60 frames a second: a step in five frames of six.
        if (frame++ % 6 != 0)
            for (auto* b : list) b->fixedUpdate();
        for (auto* b : list) b->update();
        for (auto* b : list) b->lateUpdate();
        benchmark::ClobberMemory();
    }
    perBehaviour(state, n);
}
BENCHMARK(BM_BareVirtualCalls)->Arg(1000)->Arg(10000);

}  // namespace
