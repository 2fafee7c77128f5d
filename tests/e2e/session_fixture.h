#pragma once
// End-to-end runs of the level session: the game's own content (copied to a temporary folder,
// so a test can give "GamePlay" a level set of its own and add stand-in scenes the content does
// not have yet), played by the game runtime without a window at 60 frames a second, with input
// from scripts and scripted presses as a player would give it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_runtime.h"
#include "app/headless_runner.h"
#include "engine/core/object.h"
#include "session/game_manager2.h"

namespace game {
// Read access to the session's private flags.
struct GameManager2Probe {
    static bool isOver(const GameManager2& g) { return g.isOver; }
    static bool isCompleted(const GameManager2& g) { return g.isCompleted; }
};
}  // namespace game

namespace game::e2e {

using Json = nlohmann::json;

// Generated levels: flat ground from x = -30 to 200 with the start point at 0.
struct LevelSpec {
    int lives = 3;
    float finishAt = 0;  // x of the finish trigger; 0: none
    float fallAt = 0;    // x of a fall trigger standing on the ground; 0: none
};
Json flatLevel(const std::string& name, const LevelSpec& spec);

class ContentCopy {
  public:
    ContentCopy();
    ~ContentCopy();
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;

    const std::string& content() const { return content_; }
    const std::string& data() const { return data_; }
    // Writes templates/levels/NAME.json.
    void writeLevel(const std::string& name, const Json& level);
    // Gives "GamePlay" exactly these level templates, in order (level n is entry n - 1).
    void useLevels(const std::vector<std::string>& names);
    // A plain scene under that name, unless the content already has one.
    void standIn(const std::string& scene);
    void preset(const std::string& key, int value) { presets_[key] = value; }
    void writePresets() const;

  private:
    std::string root_, content_, data_;
    std::map<std::string, int> presets_;
};

class Play {
  public:
    // Starts the game on `scene` from `content` (a copy, or the game's own folder).
    Play(const std::string& content, const std::string& data, const std::string& scene,
         const std::string& ads = "always", int screenW = 1280, int screenH = 720);
    ~Play();

    bool ok() const { return ok_; }
    void script(const std::string& text);
    void frames(long n);
    void seconds(double s) { frames(long(s * 60 + 0.5)); }
    // Runs frame by frame until `done` holds (true) or `maxSeconds` have passed (false).
    bool until(const std::function<bool()>& done, double maxSeconds);
    // A scripted press of the control with that object name or label, delivered now.
    void press(const std::string& control);
    // A key going down (or up) now, as a script's `key down NAME` does; runs one frame.
    void key(const std::string& name, bool down);
    // Down, a frame, up, a frame.
    void tap(const std::string& name) {
        key(name, true);
        key(name, false);
    }
    // A finger put down on (or lifted from) the screen at the centre of the element at `path`,
    // routed like a real touch; runs one frame.
    void touch(int finger, const std::string& path, bool down);

    double time() const;
    std::string scene();
    eng::Object* find(const std::string& path) const;  // active or not
    bool active(const std::string& path) const;
    std::string text(const std::string& path) const;
    int pref(const std::string& key, int def = 0);
    GameRuntime& runtime() { return rt_; }

  private:
    GameRuntime rt_;
    std::unique_ptr<HeadlessRunner> runner_;
    bool ok_ = false;
};

// Well-known places in "GamePlay".
namespace gp {
inline const char* kComplete = "Canvas/pnLevelComplete";
inline const char* kNext = "Canvas/pnLevelComplete/Card/btnNext";
inline const char* kGameOver = "Canvas/pnGameOver";
inline const char* kRevive = "Canvas/pnRevive";
inline const char* kCoinButton = "Canvas/pnRevive/Card/ReviveCoinBtn";
inline const char* kVideoButton = "Canvas/pnRevive/Card/ReviveVideoBtn";
inline const char* kCoinsText = "Canvas/pnRevive/Card/Balance/CoinsText";
inline const char* kPause = "Canvas/pnPause";
inline const char* kPauseSkip = "Canvas/pnPause/Card/PauseSkip";
inline const char* kHud = "Canvas/pnGamePlay";
inline const char* kRemainLives = "Canvas/pnGamePlay/LivesBox/RemainLives";
inline const char* kControls = "Canvas/pnGamePlay/Controls";
}  // namespace gp

}  // namespace game::e2e
