// Riding: what TestCourse costs with the bike riding it, as `trialbike --headless --scene
// TestCourse` plays it with the up arrow held from the first second.
//
//   BM_CourseStep/riding:0|1       one frame of 0.02 s, i.e. one physics step (the bike's drive
//                                  step, the simulation, contacts and triggers) and the frame
//                                  around it; the bike standing (riding:0) is the baseline. The
//                                  physics system's own share is timed through a stand-in
//                                  system: mean, mean over the first 8 s, 99th percentile.
//   BM_HeadlessRun/riding:0|1      the headless runner at 60 frames a second over 60 s of game
//                                  time; counter sim_s_per_wall_s (target: 1,000 or more).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_runtime.h"
#include "app/headless_runner.h"
#include "app/script.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"
#include "framework/oru_events.h"
#include "riding/bike_controller.h"

namespace {

constexpr double kStep = 0.02;
const char* kRide = "1 key down Up\n";

// Forwards to the physics system and times each of its steps.
class TimedSystem : public eng::EngineSystem {
  public:
    explicit TimedSystem(eng::EngineSystem* inner) : inner_(inner) {}
    void simulate(float dt) override {
        auto t0 = std::chrono::steady_clock::now();
        inner_->simulate(dt);
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::vector<double> times;  // seconds per step

  private:
    eng::EngineSystem* inner_;
};

// The course loaded in a headless runtime with its own store folder.
class Course {
  public:
    explicit Course(const char* script) : data_(dataDir()) {
        eng::Log::setEcho(false);
        eng::Log::clear();
        game::OruEvents::Reset();
        Options o;
        o.mode = Options::Mode::Headless;
        o.contentDir = TB_SOURCE_DIR "/content";
        o.dataDir = data_.string();
        o.scene = "TestCourse";
        o.quiet = true;
        ok_ = rt_.start(o, &error_);
        if (!ok_) return;
        runner_ = std::make_unique<HeadlessRunner>(rt_);
        std::string perr;
        if (auto events = parseScript(script, "ride.txt", &perr)) runner_->setScript(*events);
    }
    ~Course() {
        runner_.reset();
        rt_.shutdown();
        game::OruEvents::Reset();
        std::filesystem::remove_all(data_);
    }
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    GameRuntime& runtime() { return rt_; }
    HeadlessRunner& runner() { return *runner_; }
    game::bikeController* bike() const {
        return eng::Object::findObjectOfType<game::bikeController>();
    }

  private:
    static std::filesystem::path dataDir() {
        auto p = std::filesystem::temp_directory_path() /
                 ("tb_riding_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(p);
        return p;
    }
    std::filesystem::path data_;
    GameRuntime rt_;
    std::unique_ptr<HeadlessRunner> runner_;
    bool ok_ = false;
    std::string error_;
};

// Frames of one physics step each. The runner delivers the script, so the first second is
// played first (the bike standing), then the timed frames ride on from there: 1,000 of them take
// the bike up the slope, into the obstacle, back from the checkpoint, over the gap and past the
// finish.
void BM_CourseStep(benchmark::State& state) {
    const bool riding = state.range(0) != 0;
    Course course(riding ? kRide : "");
    if (!course.ok()) return state.SkipWithError(course.error().c_str());
    eng::EngineSystem* physics = course.runtime().system("physics");
    if (!physics) return state.SkipWithError("no physics module");
    course.runner().run(long(1.0 / kStep), int(1.0 / kStep));
    TimedSystem timed(physics);
    eng::Engine& engine = course.runtime().engine();
    engine.removeSystem(physics);
    engine.addSystem(&timed);
    for (auto _ : state) course.runner().run(1, int(1.0 / kStep));
    engine.removeSystem(&timed);
    engine.addSystem(physics);
    std::vector<double>& t = timed.times;
    if (!t.empty()) {
        // The first 400 timed steps (game time 1 s to 9 s) are riding only, before the obstacle.
        double all = 0, riding = 0;
        for (size_t i = 0; i < t.size(); ++i) (i < 400 ? riding : all) += t[i];
        all += riding;
        state.counters["physics_us"] = all / double(t.size()) * 1e6;
        state.counters["physics_first_8s_us"] =
            riding / double(std::min<size_t>(400, t.size())) * 1e6;
        std::sort(t.begin(), t.end());
        state.counters["physics_p99_us"] = t[t.size() * 99 / 100] * 1e6;
    }
    if (auto* b = course.bike()) state.counters["bike_x_m"] = b->transform().position().x;
}
BENCHMARK(BM_CourseStep)
    ->ArgName("riding")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);

// A minute of game time through the headless runner at its default 60 frames a second, as the
// command line plays it (scene load not included).
void BM_HeadlessRun(benchmark::State& state) {
    const bool riding = state.range(0) != 0;
    constexpr double kSeconds = 60;
    double wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto course = std::make_unique<Course>(riding ? kRide : "");
        if (!course->ok()) return state.SkipWithError(course->error().c_str());
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        course->runner().run(long(kSeconds * 60), 60);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        if (riding && (!course->bike() || course->bike()->enabled()))
            return state.SkipWithError("the ride did not finish");
        course.reset();
        state.ResumeTiming();
    }
    state.counters["sim_s_per_wall_s"] = kSeconds * double(state.iterations()) / wall;
}
BENCHMARK(BM_HeadlessRun)
    ->ArgName("riding")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
