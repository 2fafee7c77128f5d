/*
 * Gives each scenery test a bare engine and input system whose time moves only when the test ticks
 * it, through frame, runFor or key. Set-up and tear-down wipe the state kept outside the engine,
 * such as stored preferences and shader globals, which would otherwise leak from one test into the
 * next. Tests build objects or templates, let time run, and then read the objects, the log or the
 * globals.
 */
#pragma once
// A bare engine with input for the scenery behaviours, on simulated time.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/render/shader_globals.h"
#include "engine/store/player_prefs.h"
#include "framework/oru_events.h"

namespace tbtest {

class SceneryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::setEcho(false);
        eng::Log::clear();
        eng::PlayerPrefs::DeleteAll();
        eng::Shader::clearGlobals();
        game::OruEvents::Reset();
    }
    void TearDown() override {
        engine.destroyAll();
        eng::PlayerPrefs::DeleteAll();
        eng::Shader::clearGlobals();
    }
    void frame(double dt = 1.0 / 60) { engine.tick(dt); }
    void runFor(double seconds, double dt = 1.0 / 60) {
        // The 1e-6 in the loop absorbs rounding: 60 ticks of 1/60 can add up to slightly under 1,
        // and a 61st tick would then run.
        double until = engine.time().time + seconds;
        while (engine.time().time + 1e-6 < until) engine.tick(dt);
    }
    // A key pressed in one frame and released in the next.
    void key(const char* name) {
        eng::InputEvent e;
        e.kind = eng::InputEvent::Kind::KeyDown;
        e.key = name;
        eng::Input::queue(e);
        frame();
        e.kind = eng::InputEvent::Kind::KeyUp;
        eng::Input::queue(e);
        frame();
    }
    // A template (never runs) with an optional child, as template files give them.
    eng::Object* makeTemplate(const std::string& name, const char* child = nullptr,
                              eng::Vec3 childAt = {}) {
        eng::Object* t = engine.newObject(name, true);
        if (child) {
            eng::Object* c = engine.newObject(child, true);
            c->transform().setParent(&t->transform(), false);
            c->transform().setLocalPosition(childAt);
        }
        return t;
    }
    int countNamed(const std::string& prefix) const {
        int n = 0;
        // Calling rfind with position 0 tests for a prefix. Objects already marked destroyed but
        // still listed are left out.
        for (eng::Object* o : engine.sceneObjects())
            if (!o->isDestroyed() && o->name().rfind(prefix, 0) == 0) ++n;
        return n;
    }

    eng::Engine engine;
    eng::InputSystem input;
};

}  // namespace tbtest
