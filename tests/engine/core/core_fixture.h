#pragma once
// A behaviour that writes every callback it receives into one shared journal, and a fixture
// with a fresh engine per test.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/scene/registry.h"

namespace tbtest {

// "a.start", "b.update", ... in call order.
std::vector<std::string>& journal();

class Recorder : public eng::Behaviour {
    TB_COMPONENT(Recorder, eng::Behaviour)
  public:
    std::string id = "r";
    std::function<void()> nextUpdate;  // runs once, in the next update (tests that act mid-frame)
    std::function<void()> onDestroyHook;
    int pings = 0;

    void Ping() {
        ++pings;
        note("Ping");
    }
    void Pong() { note("Pong"); }
    void CancelPings() { cancelInvoke("Ping"); }
    void Rename(const std::string& to) { id = to; }
    static void reflect(eng::Reflector<Recorder>& r);

    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override {
        note("update");
        if (nextUpdate) std::exchange(nextUpdate, nullptr)();
    }
    void lateUpdate() override { note("lateUpdate"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override {
        note("onDestroy");
        if (onDestroyHook) onDestroyHook();
    }

  private:
    void note(const char* what) { journal().push_back(id + "." + what); }
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::setEcho(false);
        eng::Log::clear();
        journal().clear();
    }
    void TearDown() override { eng::Log::setEcho(true); }

    // An object with a recorder whose id is set before its first callback.
    Recorder* spawn(const std::string& id, eng::Transform* parent = nullptr) {
        eng::Object* o = eng::Object::create(id, parent);
        o->setActive(false);
        auto* r = o->addComponent<Recorder>();
        r->id = id;
        o->setActive(true);
        return r;
    }
    // The journal entries of one recorder, or the whole journal.
    static std::vector<std::string> of(const std::string& id);
    static std::vector<std::string> take();

    void frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) engine.tick(dt);
    }

    eng::Engine engine;
};

}  // namespace tbtest
