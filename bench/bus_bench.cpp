// Cost of raising a bus event per handler, at 1, 10 and 100 handlers, against the plainest
// alternative: a loop over std::functions that call the same member of the same behaviours
// (target: at most 3x). Both handlers do the same work (count the call).
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/scene/registry.h"
#include "framework/bus_event.h"
#include "framework/oru.h"
#include "framework/oru_button_events.h"

namespace {

class BenchListener : public eng::Behaviour {
    TB_COMPONENT(BenchListener, eng::Behaviour)
  public:
    long calls = 0;
    void OnEvent(const game::Sender& s, const game::EventArgs&) {
        ++calls;
        benchmark::DoNotOptimize(&s);
    }
};
TB_REGISTER(BenchListener)

// The button-click hook of the behaviour base: a virtual member, as every Oru subclass has.
class BenchClicker : public game::Oru {
    TB_COMPONENT(BenchClicker, game::Oru)
  public:
    long calls = 0;
    void OnButtonClick(const game::Sender& s, const game::EventArgs&) override {
        ++calls;
        benchmark::DoNotOptimize(&s);
    }
};
TB_REGISTER(BenchClicker)

template <class T>
std::vector<T*> makeListeners(int n) {
    std::vector<T*> out;
    for (int i = 0; i < n; ++i) out.push_back(eng::Object::create("L")->addComponent<T>());
    return out;
}

void perHandler(benchmark::State& state, int n) {
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_handler"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BusRaise(benchmark::State& state) {
    eng::Log::setEcho(false);
    eng::Engine engine;
    int n = int(state.range(0));
    auto listeners = makeListeners<BenchListener>(n);
    game::BusEvent event;
    for (auto* l : listeners) event.Subscribe(l, &BenchListener::OnEvent);
    const game::Sender sender("Click");
    for (auto _ : state) event.Raise(sender);
    perHandler(state, n);
}
BENCHMARK(BM_BusRaise)->Arg(1)->Arg(10)->Arg(100);

void BM_BusRaiseVirtualHandler(benchmark::State& state) {
    eng::Log::setEcho(false);
    eng::Engine engine;
    int n = int(state.range(0));
    makeListeners<BenchClicker>(n);  // each subscribes its OnButtonClick when enabled
    const game::Sender sender("Click");
    for (auto _ : state) game::OruButtonEvents::buttonUp.Raise(sender);
    perHandler(state, n);
    game::OruButtonEvents::buttonUp.Clear();
}
BENCHMARK(BM_BusRaiseVirtualHandler)->Arg(1)->Arg(10)->Arg(100);

void BM_StdFunctionLoop(benchmark::State& state) {
    eng::Log::setEcho(false);
    eng::Engine engine;
    int n = int(state.range(0));
    auto listeners = makeListeners<BenchListener>(n);
    std::vector<std::function<void(const game::Sender&, const game::EventArgs&)>> handlers;
    for (auto* l : listeners)
        handlers.push_back(
            [l](const game::Sender& s, const game::EventArgs& e) { l->OnEvent(s, e); });
    const game::Sender sender("Click");
    for (auto _ : state)
        for (auto& h : handlers) h(sender, game::EventArgs::Empty);
    perHandler(state, n);
}
BENCHMARK(BM_StdFunctionLoop)->Arg(1)->Arg(10)->Arg(100);

}  // namespace
