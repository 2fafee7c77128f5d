#pragma once
// The engine runtime: owns every object, runs the frame, keeps time, the delayed calls and the
// routines. One engine is current at a time (tests make their own).
//
// One frame: first-frame starts; the physics steps the elapsed game time calls for (each: every
// live behaviour's fixedUpdate, then the systems' simulation step with its contact and trigger
// callbacks); input is read; due delayed calls, updates, routines, lateUpdates; drawing; then
// deferred destruction and, last, a pending scene switch. A suspended frame (setSuspended)
// reads input, draws and destroys, and calls no behaviour.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"

namespace eng {

class Object;

// A subsystem driven by the frame loop (physics, input, drawing, audio, scene loading).
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void simulate(float dt) {}  // after the behaviours' fixedUpdate of a step
    virtual void readInput() {}
    virtual void render() {}
    virtual void endFrame() {}  // after deferred destruction
    virtual void objectDestroyed(Object&) {}
};

struct TimeState {
    double time = 0;  // scaled game time
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;
    double levelLoadTime = 0;  // game time at the last scene load
    double fixedTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.f / 3.f;
    float timeScale = 1;
    double fixedAccumulator = 0;
    bool inFixedStep = false;
    unsigned long long frameCount = 0;
};

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& get();
    static bool exists();

    // Runs one frame; realDelta is the real (unscaled) time since the previous frame.
    void tick(double realDelta);

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    Random& random() { return random_; }

    void addSystem(EngineSystem* system);
    void removeSystem(EngineSystem* system);
    // Calls f on every system, in the order they were added; a system that an earlier call
    // removed (a world that goes with its scene) is skipped.
    template <class F>
    void forEachSystem(F&& f);

    // Scene objects in creation order (templates excluded), including inactive ones.
    const std::vector<Object*>& sceneObjects() const { return sceneObjects_; }
    size_t objectCount() const { return sceneObjects_.size(); }
    // Every object the engine owns: scene objects, templates and trees still being built.
    size_t ownedObjectCount() const { return owned_.size(); }

    // Builds an object with no components but a transform; it is not yet active in the
    // scene until activate() (loaders fill in components and fields in between). `components`
    // is how many it will hold, the transform included, when the caller knows.
    Object* newObject(std::string name, bool asTemplate, size_t components = 1);
    // Gives the engine ownership of a built object tree and, when it is a scene object,
    // runs awake and onEnable on everything active in it.
    void adopt(Object* root);
    // Frees an object tree at once without callbacks (refused loads, template caches).
    void discard(Object* root);

    void destroy(Object* object, float delay);
    void destroy(Component* component);
    // Destroys every scene object that does not survive scene loads (scene switch).
    void destroySceneObjects();
    // Frees everything, persistent objects included (engine shutdown, tests).
    void destroyAll();
    void markLevelLoaded() { time_.levelLoadTime = time_.time; }

    // A suspended game, as a phone suspends an app whose screen something else covers (a
    // full-screen advert): game time stands still, no physics step runs and no behaviour is
    // called (starts, updates, delayed calls, routines); input is still read, the systems still
    // draw, destruction and scene switches still happen, and unscaled and real time go on. A
    // change takes effect at the next frame, so the frame that asked for it runs to its end;
    // suspended() is the state of the frame being run.
    void setSuspended(bool on) { suspendRequested_ = on; }
    bool suspended() const { return suspended_; }

    // Delayed calls and routines (used through Behaviour).
    void schedule(Behaviour& target, std::string_view op, float delay, float rate);
    void cancel(const Behaviour& target, std::string_view op);
    void cancelAll(const Behaviour& target);
    bool isScheduled(const Behaviour& target, std::string_view op) const;
    RoutineId startRoutine(Behaviour& owner, Routine routine);
    void stopRoutine(const Behaviour& owner, RoutineId id);
    void stopAllRoutines(const Behaviour& owner);
    size_t routineCount() const { return routines_.size(); }
    void noteWait(Routine::promise_type& p, WaitState state);

    // Lifecycle bookkeeping, called by Object and Component.
    void behaviourLive(Behaviour& b, bool live);
    void refreshActivation(Object& object);

    // Runs a callback, turning an escaping exception into a logged error.
    template <class F>
    void guarded(const char* what, F&& f);

  private:
    struct Scheduled;
    struct RunningRoutine;
    void runStarts();
    void runFixedStep();
    void runScheduled();
    void runUpdates();
    void runRoutines();
    void runLateUpdates();
    void runDestruction();
    void compactLive();
    void freeTree(Object* root, bool callbacks);
    void freeTrees(const std::vector<Object*>& roots, bool callbacks);
    bool resumeRoutine(RunningRoutine& r);
    void reportError(const char* what, const char* message);

    TimeState time_;
    Random random_;
    std::vector<EngineSystem*> systems_;
    std::vector<std::unique_ptr<Object>> owned_;  // every object, templates included
    std::vector<Object*> sceneObjects_;
    std::vector<Behaviour*> live_;  // live behaviours (nullptr = removed slot)
    bool liveDirty_ = false;
    std::vector<Behaviour*> pendingStart_;
    struct DelayedDestroy {
        Ref<Object> object;
        Ref<Component> component;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<Object*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<std::unique_ptr<Scheduled>> scheduled_;
    unsigned long long scheduleSeq_ = 0;
    std::vector<std::unique_ptr<RunningRoutine>> routines_;
    RoutineId nextRoutineId_ = 1;
    unsigned long long nextObjectId_ = 1;
    Engine* previous_ = nullptr;
    bool suspendRequested_ = false;
    bool suspended_ = false;
};

template <class F>
void Engine::forEachSystem(F&& f) {
    const std::vector<EngineSystem*> snapshot = systems_;
    for (EngineSystem* s : snapshot)
        if (std::find(systems_.begin(), systems_.end(), s) != systems_.end()) f(s);
}

template <class F>
void Engine::guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        reportError(what, e.what());
    } catch (...) {
        reportError(what, "unknown exception");
    }
}

}  // namespace eng
