#pragma once
// A small game in a temporary content folder, run by the game runtime without a window: the
// level-session tests write the scenes they need, preset the store, and step frames at 60 a
// second on simulated time.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_runtime.h"
#include "app/headless_runner.h"
#include "engine/core/object.h"
#include "session/game_manager2.h"
#include "session/loading.h"

namespace eng {
struct AsyncOperation;
}

namespace game {

// Read access to private state, for tests.
struct GameManager2Probe {
    static bool isOver(const GameManager2& g) { return g.isOver; }
    static bool isCompleted(const GameManager2& g) { return g.isCompleted; }
};
struct LoadingProbe {
    static void setAsync(Loading& l, std::shared_ptr<eng::AsyncOperation> op) {
        l.async = std::move(op);
    }
    static const std::vector<std::string>& strings(const Loading& l) { return l.loadingStrings; }
};

namespace testing {

using Json = nlohmann::json;

class SessionGame {
  public:
    SessionGame();
    ~SessionGame();
    SessionGame(const SessionGame&) = delete;
    SessionGame& operator=(const SessionGame&) = delete;

    void writeScene(const std::string& name, const Json& scene);
    void writeTemplate(const std::string& name, const Json& root);
    // Settings store values the run starts with.
    void preset(const std::string& key, int value) { presets_[key] = value; }
    void presetString(const std::string& key, const std::string& value) {
        stringPresets_[key] = value;
    }
    // Starts the runtime on `scene`; the build list is every written scene, in writing order,
    // unless buildList() gave one.
    bool start(const std::string& scene, const std::string& ads = "always");
    void buildList(std::vector<std::string> names) { build_ = std::move(names); }
    void script(const std::string& text);

    void frames(long n);
    void seconds(double s) { frames(long(s * 60 + 0.5)); }
    // Runs until `done` or `maxSeconds`; true when `done` was reached.
    bool runUntil(const std::function<bool()>& done, double maxSeconds);

    GameRuntime& runtime() { return rt_; }
    HeadlessRunner& runner() { return *runner_; }
    double time() const;
    std::string scene();
    // The scene object at that path, active or not.
    eng::Object* find(const std::string& path) const;
    bool active(const std::string& path) const;
    std::string text(const std::string& path) const;
    int pref(const std::string& key, int def = 0);
    const std::string& contentDir() const { return content_; }

  private:
    std::string root_, content_, data_;
    std::vector<std::string> written_, build_;
    std::map<std::string, int> presets_;
    std::map<std::string, std::string> stringPresets_;
    GameRuntime rt_;
    std::unique_ptr<HeadlessRunner> runner_;
    bool started_ = false;
};

// Options of the small "GamePlay" written by sessionScene().
struct SessionSetup {
    int levels = 3;
    int lives = 2;
    int bikes = 1;  // templates "bikes/Stub0", "bikes/Stub1", ...
    int countdownImages = 3;
    std::vector<std::string> clips = {"CountdownBeep", "CountdownBeep", "CountdownGo"};
    bool levelManagerTest = false;  // LevelManager.testLevel
    int testLevelNum = 1;
    bool respawnPlayer = false;
    // Levels as templates "levels/LevelN" that the set builds when wanted, not scene objects.
    bool levelTemplates = false;
};

// The session with plain panels, a level set of levels that each hold a start point (at x =
// 10 n) and a LivesAder, a stub bike per bike index, and stub scenes for every scene the session
// leaves to ("LoadingScene" with its real behaviour, "MainMenu", "LevelSelection").
void writeSessionGame(SessionGame& game, const SessionSetup& setup = {});

// Counts OnPlayerRespawn raises from its construction.
class RespawnCounter {
  public:
    RespawnCounter();
    ~RespawnCounter();
    int count() const;
};

}  // namespace testing
}  // namespace game
