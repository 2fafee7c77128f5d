#pragma once
// A fresh engine and an empty bus per test, and small behaviours that listen to the bus.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/scene/field.h"
#include "engine/scene/registry.h"
#include "framework/oru.h"
#include "framework/oru_events.h"

namespace tbtest {

// Writes "id:sender" for every call it receives; `during` runs inside the next call.
class Listener : public eng::Behaviour {
    TB_COMPONENT(Listener, eng::Behaviour)
  public:
    std::string id = "l";
    std::vector<std::string>* out = nullptr;
    std::function<void()> during;

    void OnA(const game::Sender& s, const game::EventArgs&) { hear("A", s); }
    void OnB(const game::Sender& s, const game::EventArgs&) { hear("B", s); }

  private:
    void hear(const char* op, const game::Sender& s) {
        if (out) out->push_back(id + "." + op + ":" + s.ToString());
        if (during) std::exchange(during, nullptr)();
    }
};

// A behaviour on the base class that overrides the click hook.
class Clicker : public game::Oru {
    TB_COMPONENT(Clicker, game::Oru)
  public:
    std::vector<std::string> clicks;
    void OnButtonClick(const game::Sender& s, const game::EventArgs&) override {
        clicks.push_back(s.ToString());
    }
};

// Subscribes class-wide handlers to every bus event and to the button events; each raise then
// adds "Event:sender" to `out` (until OruEvents::Reset and the button events are cleared).
void recordBus(std::vector<std::string>* out);
void stopRecordingBus();

class FrameworkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::setEcho(false);
        eng::Log::clear();
        game::OruEvents::Reset();
    }
    void TearDown() override {
        engine.destroyAll();
        game::OruEvents::Reset();
        stopRecordingBus();
        eng::Log::setEcho(true);
    }
    // Builds objects as a scene file gives them (fields, references, editor checks) and
    // starts them, as a scene load does.
    std::vector<eng::Object*> load(const eng::Json& objects);
    template <class T>
    T* make(const std::string& name) {
        return eng::Object::create(name)->addComponent<T>();
    }
    Listener* listener(const std::string& id) {
        eng::Object* o = eng::Object::create(id);
        auto* l = o->addComponent<Listener>();
        l->id = id;
        l->out = &heard;
        return l;
    }
    void frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) engine.tick(dt);
    }

    std::vector<std::string> heard;
    eng::Engine engine;
};

}  // namespace tbtest
