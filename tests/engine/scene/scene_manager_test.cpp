// Scene loads: synchronous and asynchronous switches, build indices, failures, and what
// survives a load.
#include <gtest/gtest.h>

#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "tests/engine/scene/scene_fixture.h"

namespace tbtest {
namespace {

// Starts each test in scene A with one Probe already awake, which later totals include.
class SceneLoads : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        writeScene("A", R"({"objects": [{"name": "InA", "components": [{"type": "Probe"}]}]})");
        writeScene("B", R"({"objects": [{"name": "InB", "components": [{"type": "Probe"}]},
                                        {"name": "AlsoB"}]})");
        ASSERT_TRUE(scenes.loadSceneNow("A"));
    }
};

TEST_F(SceneLoads, AsyncLoadRunsProgressUpToNineTenthsThenSwitches) {
    auto op = eng::SceneManager::LoadSceneAsync("B");
    // Holds the finished load at 0.9, so the loop can watch the old scene run for all ten ticks.
    op->allowSceneActivation = false;
    std::vector<float> seen;
    for (int i = 0; i < 10; ++i) {
        engine.tick(0.02);
        seen.push_back(op->progress);
        EXPECT_EQ(scenes.activeSceneName(), "A");
        ASSERT_TRUE(probeAt("InA")) << "the old scene runs while the new one loads";
        EXPECT_FALSE(eng::Object::find("InB")) << "nothing of the new scene is visible yet";
    }
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // The first tick must report some progress but not all of it, so a load that jumps straight to
    // 0.9 fails here.
    EXPECT_GT(seen.front(), 0.f);
    EXPECT_LT(seen.front(), 0.9f) << "progress is reported while loading";
    EXPECT_FLOAT_EQ(seen.back(), 0.9f);
    EXPECT_FALSE(op->isDone);

    op->allowSceneActivation = true;
    engine.tick(0.02);
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_FLOAT_EQ(op->progress, 1.f);
    EXPECT_EQ(scenes.activeSceneName(), "B");
    EXPECT_FALSE(eng::Object::find("InA"));
    ASSERT_TRUE(probeAt("InB"));
    EXPECT_EQ(probeAt("InB")->awoken, 1);
    // Only InA's Probe is freed, and the two objects left are InB and AlsoB.
    EXPECT_EQ(Probe::totalDestroyed, 1);
    EXPECT_EQ(engine.objectCount(), 2u);
    // The clock restarts with the switch at the end of the tick, so no frame time has been added
    // yet.
    EXPECT_FLOAT_EQ(eng::Time::timeSinceLevelLoad(), 0.f);
}

TEST_F(SceneLoads, SyncLoadSwitchesAtTheEndOfTheFrameAndByBuildIndex) {
    eng::SceneManager::LoadScene(1);
    EXPECT_EQ(scenes.activeSceneName(), "A") << "not in the middle of a frame";
    engine.tick(0.02);
    EXPECT_EQ(scenes.activeSceneName(), "B");
    EXPECT_EQ(scenes.activeSceneBuildIndex(), 1);
    EXPECT_EQ(scenes.sceneCountInBuildSettings(), 3);

    // Three requests that must be refused: 7 is past the last index, 2, Unlisted is not in the
    // build list, and -1 is below the range. B stays active, and the asynchronous request still
    // reports isDone, so a caller waiting on it is not left hanging.
    eng::SceneManager::LoadScene(7);
    eng::SceneManager::LoadScene("Unlisted");
    auto op = eng::SceneManager::LoadSceneAsync(-1);
    engine.tick(0.02);
    EXPECT_TRUE(op->failed && op->isDone);
    EXPECT_EQ(scenes.activeSceneName(), "B");
    EXPECT_TRUE(eng::Log::contains("build index 7"));
    EXPECT_TRUE(eng::Log::contains("Unlisted"));
}

TEST_F(SceneLoads, FailedAsyncLoadLeavesTheSceneAndNothingBehind) {
    writeScene("Bad", R"({"objects": [{"name": "Ok"}, {"name": "Broken",
        "components": [{"type": "Probe", "count": "x"}]}]})");
    // Counted before the load, so whatever was built before Broken failed on a string in an int
    // field must be freed again.
    const size_t owned = engine.ownedObjectCount();
    auto op = eng::SceneManager::LoadSceneAsync("Bad");
    for (int i = 0; i < 6; ++i) engine.tick(0.02);
    EXPECT_TRUE(op->failed);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(scenes.activeSceneName(), "A");
    EXPECT_TRUE(probeAt("InA"));
    EXPECT_EQ(engine.ownedObjectCount(), owned);
    EXPECT_NE(scenes.lastError().find("'Broken'"), std::string::npos) << scenes.lastError();
}

TEST_F(SceneLoads, ANewerRequestReplacesALoadInProgressWithoutLeftovers) {
    const size_t owned = engine.ownedObjectCount();
    auto first = eng::SceneManager::LoadSceneAsync("B");
    first->allowSceneActivation = false;
    for (int i = 0; i < 4; ++i) engine.tick(0.02);  // B is built and waiting
    ASSERT_FLOAT_EQ(first->progress, 0.9f);
    EXPECT_GT(engine.ownedObjectCount(), owned);
    auto second = eng::SceneManager::LoadSceneAsync("A");
    for (int i = 0; i < 6; ++i) engine.tick(0.02);
    EXPECT_TRUE(second->isDone);
    EXPECT_EQ(scenes.activeSceneName(), "A");
    EXPECT_EQ(engine.ownedObjectCount(), owned) << "the replaced load's objects are freed";
    // SetUp's load of A and the second request's load of A make 2; InB's Probe waking would have
    // made it 3.
    EXPECT_EQ(Probe::totalAwake, 2) << "the replaced scene never woke";
}

// Adds one per frame until the routine is stopped. The coroutine keeps only the pointer, so the
// int must outlive every frame that resumes it.
eng::Routine countFrames(int* n) {
    for (;;) {
        co_await eng::NextFrame{};
        ++*n;
    }
}

TEST_F(SceneLoads, MarkedObjectsSurviveLoadsWithTheirRoutinesAndPendingDestruction) {
    eng::Object* keeper = eng::Object::create("Keeper");
    eng::Object* child = eng::Object::create("KeeperChild", &keeper->transform());
    auto* kp = child->addComponent<Probe>();
    eng::Object::dontDestroyOnLoad(child);  // marks the whole tree from its root
    eng::Object* doomed = eng::Object::create("Doomed");
    eng::Object::dontDestroyOnLoad(doomed);
    eng::Object::destroy(doomed, 1.0f);
    // The later checks go through refs, because a raw pointer to doomed would dangle once it is
    // freed.
    eng::Ref<eng::Object> rk(keeper), rd(doomed);

    int keeperFrames = 0, sceneFrames = 0;
    kp->startRoutine(countFrames(&keeperFrames));
    probeAt("InA")->startRoutine(countFrames(&sceneFrames));
    engine.tick(0.02);

    ASSERT_TRUE(scenes.loadSceneNow("B"));
    // Read after the switch, so any later increase means the old routine is still running.
    int before = sceneFrames;
    for (int i = 0; i < 10; ++i) engine.tick(0.02);
    EXPECT_TRUE(rk);
    EXPECT_EQ(kp->awoken, 1) << "a surviving object is not woken again";
    EXPECT_EQ(kp->destroyed, 0);
    EXPECT_EQ(eng::Object::find("Keeper/KeeperChild"), child);
    // One tick before the load and ten after it.
    EXPECT_EQ(keeperFrames, 11);
    EXPECT_EQ(sceneFrames, before) << "the unloaded scene's routines stopped";

    // The 1 second delay spans the load: 11 ticks of 0.02 make 0.22 s, and these 50 bring it to
    // 1.22 s.
    for (int i = 0; i < 50; ++i) engine.tick(0.02);
    EXPECT_FALSE(rd) << "a delayed destruction asked for before the load still happens";
    EXPECT_TRUE(rk);
}

TEST_F(SceneLoads, HooksRunAroundEverySwitch) {
    std::vector<std::string> order;
    // Added after SetUp has loaded A, so only the switch to B is recorded.
    scenes.addBeforeLoadHook([&] { order.push_back("before:" + scenes.activeSceneName()); });
    scenes.addSceneLoadedHook([&](const std::string& n) { order.push_back("loaded:" + n); });
    eng::SceneManager::LoadScene("B");
    engine.tick(0.02);
    EXPECT_EQ(order, (std::vector<std::string>{"before:A", "loaded:B"}));
}

}  // namespace
}  // namespace tbtest
