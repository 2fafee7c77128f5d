// Cost of one physics step of a bike course: a bike (body, chassis colliders, two raycast
// wheels) riding at full throttle over a 400 m terrain strip with bumps, static boxes and
// trigger volumes. Measured through the components in a running engine, and directly on the
// physics world as the baseline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_mesh.h"
#include "engine/physics/wheel.h"
#include "engine/physics/wheel_collider.h"
#include "engine/physics/world.h"
#ifndef TB_NO_GAME
#include "app/game_runtime.h"
#include "engine/input/input.h"
#include "framework/oru_events.h"
#endif

namespace {

using namespace eng;
using physics::Pose;

// Both courses advance by this same length: world.step() takes it directly, and the engine is
// ticked with it as a frame length that must come to exactly one physics step.
constexpr float kStep = 0.02f;
// Speed limit along x, applied before each step in both courses, so constant throttle settles into
// a steady ride instead of building up speed without end.
constexpr float kCap = 12.f;
constexpr float kTorque = 260.f;

// Ground profile: flat start, then gentle bumps, 200 points over 400 m.
std::vector<Vec2> courseOutline() {
    std::vector<Vec2> pts;
    for (int i = 0; i < 200; ++i) {
        // x runs from -20 to 378 in steps of 2 m. The bike is sent back to the start once past
        // 360, so it turns round before the strip ends.
        float x = -20.f + i * 2.f;
        // The start at x = 0 lies on the flat part. The first bumpy point is x = 40, where the
        // height is about -0.26. Heights stay within 0.55 m of zero, the sum of the two
        // amplitudes.
        float y = x < 40 ? 0.f : 0.4f * std::sin(x * 0.15f) + 0.15f * std::sin(x * 0.9f);
        pts.push_back({x, y});
    }
    return pts;
}

struct BoxSpot {
    Vec3 at, size;
};
// Built on the first call and shared after that. Both courses take their boxes from here, so the
// component figure and the world baseline deal with the same scenery.
const std::vector<BoxSpot>& staticBoxes() {
    // Beside the line the bike takes (z = 3 or -3): scenery the broadphase has to sort out.
    static const std::vector<BoxSpot> boxes = {
        {{60, 0.5f, 3}, {1, 1, 1}},  {{95, 0.5f, -3}, {2, 1, 1}},     {{130, 0.5f, 3}, {4, 1, 1}},
        {{170, 0.5f, 3}, {1, 1, 1}}, {{210, 0.5f, -3}, {1.5f, 1, 1}}, {{250, 5, -3}, {2, 2, 2}},
        {{290, 0.5f, 3}, {1, 1, 1}}, {{330, 0.5f, -3}, {6, 1, 1}},
    };
    return boxes;
}
// Each volume is 1 m long and 6 m high and wide, centred on z = 0, so the bike rides through all
// four. The last, at 350, comes before the return at 360.
const float kTriggerX[] = {50, 150, 250, 350};

// ---- directly on the world ----------------------------------------------------------------

struct WorldCourse {
    physics::World world;
    // Bodies and wheels are created by the world and only pointed at from here, so these pointers
    // are good only as long as the world member.
    physics::Body* bike;
    physics::Wheel* wheels[2];

    explicit WorldCourse(bool withRagdoll = false) {
        physics::ShapeDesc ground;
        ground.type = physics::ShapeType::Mesh;
        ground.mesh = physics::extrudeOutline(courseOutline(), 10);
        // A null body makes the shape static: the ground, boxes and triggers are placed in world
        // space by the pose alone.
        world.createShape(ground, nullptr, {});
        for (auto& b : staticBoxes()) world.createShape(box(b.size), nullptr, {b.at, {}});
        for (float x : kTriggerX)
            world.createShape(box({1, 6, 6}), nullptr, {{x, 2, 0}, {}}, {1, 1, 1}, true);
        // Turned 90 degrees about y, the bike's local z axis points along world x. That is why the
        // wheels sit at local z of 0.72 and -0.72 and the ride goes towards larger x.
        bike = world.createBody({{0, 0.8f, 0}, Quat::euler(0, 90, 0)});
        bike->setMass(300);
        // The same value goes to the Rigidbody in EngineCourse. Change both together, or the two
        // bikes no longer move under the same constraints.
        bike->setConstraints(RigidbodyConstraints(104));
        world.createShape(box({0.3f, 0.5f, 1.3f}), bike, {{0, 0.7f, 0}, {}});
        world.createShape(sphereAt(0.2f, {0, 1.1f, 0.5f}), bike, {});
        world.createShape(sphereAt(0.2f, {0, 1.1f, -0.5f}), bike, {});
        bike->setCenterOfMass({0, 0.45f, 0.05f});
        for (int i = 0; i < 2; ++i) {
            wheels[i] = world.createWheel(bike, {{0, 0.3f, i == 0 ? 0.72f : -0.72f}, {}});
            wheels[i]->radius = 0.33f;
            wheels[i]->suspensionDistance = 0.25f;
            wheels[i]->suspensionSpring = {20000, 1900, 0.5f};
            // Set once, since step() never touches the torque again. BenchDriver writes it on
            // every fixed update instead, which is part of what the component figure includes.
            wheels[i]->motorTorque = kTorque;
        }
        if (withRagdoll) addRagdoll();
    }
    static physics::ShapeDesc box(Vec3 size) {
        physics::ShapeDesc d;
        d.size = size;
        return d;
    }
    static physics::ShapeDesc sphereAt(float r, Vec3 c) {
        physics::ShapeDesc d;
        d.type = physics::ShapeType::Sphere;
        d.radius = r;
        d.center = c;
        return d;
    }
    // Ten capsule bones in a chain of character joints, hanging from a bone above the bike.
    void addRagdoll() {
        // The first bone has no predecessor and gets no joint, so ten bodies are linked by nine
        // joints.
        physics::Body* prev = nullptr;
        for (int i = 0; i < 10; ++i) {
            physics::Body* b =
                world.createBody({{0.3f * i, 3.f + 0.1f * i, 0}, Quat::euler(0, 0, 90)});
            b->setMass(5);
            physics::ShapeDesc cap;
            cap.type = physics::ShapeType::Capsule;
            cap.radius = 0.08f;
            cap.height = 0.3f;
            world.createShape(cap, b, {});
            if (prev) {
                physics::JointDesc j;
                j.kind = physics::JointKind::Character;
                j.body = b;
                j.connected = prev;
                // Half of the 0.3 capsule height away from the centre, along the bone's own y
                // axis, which places the joint at an end of the bone.
                j.anchor = {0, -0.15f, 0};
                j.axis = {0, 1, 0};
                j.swingAxis = {1, 0, 0};
                world.createJoint(j);
            }
            prev = b;
        }
    }
    void step() {
        Vec3 v = bike->velocity();
        // Only the x speed is cut back. The vertical part is kept so the bumps still throw the
        // bike about, and any sideways speed is dropped.
        if (v.x > kCap) bike->setVelocity({kCap, v.y, 0});
        Vec3 p = bike->position();
        // Past 360 the bike goes back to the start pose with no velocity written, so it rides on.
        // At the cap it covers 0.24 m per step, so it cannot skip the 18 m left before the strip
        // ends. Otherwise z is pinned to 0 to keep it on the line through the triggers.
        if (p.x > 360)
            bike->setPose({{0, 0.8f, 0}, Quat::euler(0, 90, 0)});
        else
            bike->setPosition({p.x, p.y, 0});
        world.step(kStep);
    }
};

void BM_EmptyWorldStep(benchmark::State& state) {
    physics::World world;
    for (auto _ : state) world.step(kStep);
}
BENCHMARK(BM_EmptyWorldStep);

void BM_CourseStep_World(benchmark::State& state) {
    WorldCourse course;
    // 200 steps are 4 s of riding, no more than about 48 m at the cap, so the speeding up from
    // rest is largely kept out of the figure.
    for (int i = 0; i < 200; ++i) course.step();  // riding before the clock starts
    for (auto _ : state) course.step();
    state.counters["speed_mps"] = course.bike->velocity().x;
    // The two flags add up to 0, 1 or 2 wheels on the ground. Like the speed, this is the state
    // after the last step and not an average, a quick check that the bike was still riding.
    state.counters["grounded"] = course.wheels[0]->isGrounded() + course.wheels[1]->isGrounded();
}
BENCHMARK(BM_CourseStep_World);

void BM_CourseStep_WorldWithRagdoll(benchmark::State& state) {
    WorldCourse course(true);
    for (int i = 0; i < 200; ++i) course.step();
    for (auto _ : state) course.step();
}
BENCHMARK(BM_CourseStep_WorldWithRagdoll);

// ---- through the components in a running engine ------------------------------------------

class BenchDriver : public Behaviour {
    TB_COMPONENT(BenchDriver, Behaviour)
  public:
    // EngineCourse fills both entries before the first tick. fixedUpdate() uses them without a
    // null test, so a driver needs its two wheels before the engine runs.
    WheelCollider* wheels[2] = {};
    // Does the work of WorldCourse::step() through the components, minus the step itself, which
    // the engine runs. Keep the cap, the return point and the pinned z equal in both, or the
    // comparison loses its meaning.
    void fixedUpdate() override {
        auto* rb = getComponent<Rigidbody>();
        for (auto* w : wheels) w->motorTorque(kTorque);
        Vec3 v = rb->velocity();
        if (v.x > kCap) rb->velocity({kCap, v.y, 0});
        Vec3 p = rb->position();
        if (p.x > 360) {
            rb->position({0, 0.8f, 0});
            rb->rotation(Quat::euler(0, 90, 0));
        } else {
            rb->position({p.x, p.y, 0});
        }
    }
};
TB_REGISTER(BenchDriver)

struct EngineCourse {
    // Declared before the physics system, so the engine exists first and is destroyed last. The
    // objects are created in the constructor body, when both are ready.
    Engine engine;
    PhysicsSystem physics;
    Object* bike;

    EngineCourse() {
        Object* ground = Object::create("Ground");
        ground->addComponent<TerrainCollider>()->outline(courseOutline());
        for (auto& b : staticBoxes()) {
            Object* o = Object::create("Box");
            o->transform().setPosition(b.at);
            o->addComponent<BoxCollider>()->size(b.size);
        }
        for (float x : kTriggerX) {
            Object* o = Object::create("CheckPoint");
            o->transform().setPosition({x, 2, 0});
            auto* c = o->addComponent<BoxCollider>();
            c->size({1, 6, 6});
            c->isTrigger(true);
        }
        bike = Object::create("Bike");
        bike->transform().setPosition({0, 0.8f, 0});
        bike->transform().setRotation(Quat::euler(0, 90, 0));
        auto* rb = bike->addComponent<Rigidbody>();
        rb->mass(300);
        rb->constraints(RigidbodyConstraints(104));
        rb->centerOfMass({0, 0.45f, 0.05f});
        // The colliders sit on child objects below the one with the Rigidbody. The offsets that
        // WorldCourse puts in shape poses and centres are local positions of these children, and
        // give the same layout.
        Object* colliders = Object::create("BikeColliders", &bike->transform());
        Object* chassis = Object::create("Chassis", &colliders->transform());
        chassis->transform().setLocalPosition({0, 0.7f, 0});
        chassis->addComponent<BoxCollider>()->size({0.3f, 0.5f, 1.3f});
        for (float z : {0.5f, -0.5f}) {
            Object* s = Object::create("Pad", &colliders->transform());
            s->transform().setLocalPosition({0, 1.1f, z});
            s->addComponent<SphereCollider>()->radius(0.2f);
        }
        auto* driver = bike->addComponent<BenchDriver>();
        for (int i = 0; i < 2; ++i) {
            Object* w = Object::create(i == 0 ? "Front" : "Rear", &bike->transform());
            w->transform().setLocalPosition({0, 0.3f, i == 0 ? 0.72f : -0.72f});
            auto* wc = w->addComponent<WheelCollider>();
            wc->radius(0.33f);
            wc->suspensionDistance(0.25f);
            wc->suspensionSpring({20000, 1900, 0.5f});
            driver->wheels[i] = wc;
        }
    }
};

void BM_CourseStep_Components(benchmark::State& state) {
    Log::setEcho(false);
    EngineCourse course;
    for (int i = 0; i < 200; ++i) course.engine.tick(kStep);
    // Read after the warm-up, so the check below compares only the timed ticks with the
    // iterations.
    uint64_t before = course.physics.steps();
    for (auto _ : state) course.engine.tick(kStep);  // one frame of 0.02 s: one physics step
    // With no step or two steps in some frames, the time per iteration would no longer be the time
    // of one step and could not be set against the world baseline.
    if (course.physics.steps() - before != uint64_t(state.iterations()))
        state.SkipWithError("not one step per frame");
    state.counters["speed_mps"] = course.bike->getComponent<Rigidbody>()->velocity().x;
}
BENCHMARK(BM_CourseStep_Components);

#ifndef TB_NO_GAME
// The game's TestCourse as `trialbike --headless --scene TestCourse` plays it with the up arrow
// held from the first second: frames of 0.02 s (one physics step each) for 50 s of game time,
// which takes the bike from the start over the course. The physics system's step is timed
// through a stand-in that forwards to it.
class TimedSystem : public EngineSystem {
  public:
    explicit TimedSystem(EngineSystem* inner) : inner_(inner) {}
    void simulate(float dt) override {
        auto t0 = std::chrono::steady_clock::now();
        inner_->simulate(dt);
        // The clock is read before push_back runs, so growing the vector is not counted in the
        // step's time.
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::vector<double> times;  // seconds per step

  private:
    // Borrowed, not owned: the wrapped system has to outlive this object's last simulate() call.
    EngineSystem* inner_;
};

void BM_TestCourse(benchmark::State& state) {
    Log::setEcho(false);
    // The process id keeps runs going on at the same time out of each other's data folder.
    auto dataDir =
        std::filesystem::temp_directory_path() / ("tb_physics_bench_" + std::to_string(::getpid()));
    Options o;
    o.mode = Options::Mode::Headless;
    o.scene = "TestCourse";
    o.quiet = true;
    o.dataDir = dataDir.string();
    auto rt = std::make_unique<GameRuntime>();
    std::string error;
    if (!rt->start(o, &error)) {
        state.SkipWithError(("TestCourse does not start: " + error).c_str());
        return;
    }
    EngineSystem* physics = rt->system("physics");
    if (!physics) {
        state.SkipWithError("no physics module");
        return;
    }
    TimedSystem timed(physics);
    rt->engine().removeSystem(physics);
    rt->engine().addSystem(&timed);
    for (int i = 0; i < 50; ++i) rt->frame(kStep);  // the first second, standing
    // The game-start event, in case the scene has no tutorial to raise it yet.
    game::OruEvents::OnGameStart.Raise(game::Sender());
    // One key press with no release after it, so the throttle stays held for the whole timed ride.
    InputEvent up;
    up.kind = InputEvent::Kind::KeyDown;
    up.key = "Up";
    Input::queue(up);
    // Drops the 50 steps of the standing second, so index 0 is the first step of the ride.
    timed.times.clear();
    for (auto _ : state) rt->frame(kStep);
    std::vector<double>& t = timed.times;
    if (!t.empty()) {
        double all = 0, first = 0;
        // The first 400 steps, 8 s at 0.02 s each, are summed apart from the rest and then added
        // in for the overall mean. This needs the times in the order they were taken, so it comes
        // before the sort.
        for (size_t i = 0; i < t.size(); ++i) (i < 400 ? first : all) += t[i];
        all += first;
        state.counters["physics_step_us"] = all / double(t.size()) * 1e6;
        state.counters["first_8s_step_us"] = first / double(std::min<size_t>(400, t.size())) * 1e6;
        std::sort(t.begin(), t.end());
        // For 2500 samples this is index 2475. The index stays below the size for any list that is
        // not empty.
        state.counters["p99_step_us"] = t[t.size() * 99 / 100] * 1e6;
    }
    Object* bike = Object::find("Bike");
    state.counters["bike_x_m"] = bike ? bike->transform().position().x : -1;
    rt->engine().removeSystem(&timed);
    rt.reset();
    std::filesystem::remove_all(dataDir);
}
// A fixed count, as 2500 frames of 0.02 s are the 50 s ride. Left to choose its own count, the
// library would measure a different stretch of the course from run to run.
BENCHMARK(BM_TestCourse)->Iterations(2500)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
