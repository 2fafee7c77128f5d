/*
 * Gives each test its own content folder and engine, with the scene manager registered as one of
 * the engine's systems. A test writes JSON through the write helpers, loads it, then inspects the
 * component, whose counters and call list record which lifecycle hooks and operations ran. The
 * counters in an instance tell what happened to that one object, while the static totals can still
 * be read after objects are freed. SetUp resets those totals and loads the build list before the
 * test body runs.
 */
#pragma once
// A content folder in a temporary directory, a scene manager on a fresh engine, and a
// component with a field of every kind scene files use.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/scene/callback_list.h"
#include "engine/scene/enum_names.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_manager.h"
#include "tests/engine/store/temp_dir.h"

namespace tbtest {

enum class ProbeMode { Idle = 0, Run = 1, Stop = 2 };
// The numbers must match the enumerators above, since this table pairs each value with its name.
TB_ENUM_NAMES(ProbeMode, {0, "Idle"}, {1, "Run"}, {2, "Stop"})

struct ProbeStat {
    int level = 0;
    float weight = 1;
    eng::Ref<eng::Object> marker;
    static void reflect(eng::RecordReflector<ProbeStat>& r);
};

class Probe : public eng::Behaviour {
    TB_COMPONENT(Probe, eng::Behaviour)
  public:
    // The non-zero defaults here and in speed let a test tell a field left alone from one set to
    // zero.
    int count = 3;
    float speed = 1.5f;
    bool flag = false;
    std::string label = "none";
    eng::Vec3 offset;
    ProbeMode mode = ProbeMode::Idle;
    eng::Ref<eng::Object> target;
    eng::Ref<Probe> partner;
    eng::Ref<eng::Transform> anchor;
    eng::Ref<eng::Behaviour> script;
    eng::Ref<eng::Object> prefab;
    std::vector<eng::Ref<eng::Object>> items;
    std::vector<ProbeStat> stats;
    eng::CallbackList onFire;

    // Not scene fields.
    int validated = 0;
    int awoken = 0;
    int destroyed = 0;
    std::vector<std::string> calls;

    void Fire(const std::string& arg) { calls.push_back("Fire " + arg); }
    void Hit() { calls.push_back("Hit"); }
    static void reflect(eng::Reflector<Probe>& r);

    // Every Probe that ever woke or was freed, for checks across scene loads.
    static inline int totalAwake = 0;
    static inline int totalDestroyed = 0;

  protected:
    void onValidate() override { ++validated; }
    void awake() override {
        ++awoken;
        ++totalAwake;
    }
    void onDestroy() override {
        ++destroyed;
        ++totalDestroyed;
    }
};

class SceneTest : public ::testing::Test {
  protected:
    SceneTest() : scenes(dir.str()) {}
    void SetUp() override {
        eng::Log::setEcho(false);
        eng::Log::clear();
        Probe::totalAwake = Probe::totalDestroyed = 0;
        engine.addSystem(&scenes);
        write("build.json", R"({"scenes": ["A", "B", "Bad"]})");
        ASSERT_TRUE(scenes.loadBuildList());
    }
    void TearDown() override {
        engine.destroyAll();
        engine.removeSystem(&scenes);
        eng::Log::setEcho(true);
    }

    void write(const std::string& relPath, const std::string& text);
    void writeScene(const std::string& name, const std::string& text) {
        write("scenes/" + name + ".json", text);
    }
    void writeTemplate(const std::string& name, const std::string& text) {
        write("templates/" + name + ".json", text);
    }
    // The first Probe on the active scene object at path.
    static Probe* probeAt(const std::string& path);

    // Declaration order matters: dir must exist before the constructor passes its path to scenes,
    // and scenes is destroyed before engine and dir.
    tbtest::TempDir dir;
    eng::Engine engine;
    eng::SceneManager scenes;
};

}  // namespace tbtest
