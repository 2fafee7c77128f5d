#pragma once
// The menu scenes run as a player runs them: the game runtime on the real content folder,
// headless at 60 frames a second, with presses of controls by object name. Each run has a data
// folder of its own; a second run on the same folder is the game started again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_runtime.h"
#include "app/headless_runner.h"
#include "engine/core/object.h"
#include "engine/store/player_prefs.h"
#include "tests/engine/store/temp_dir.h"

namespace tbtest {

class MenuRun {
  public:
    // Starts the game on `scene`. The store is open and the scene loaded, but its first frame has
    // not run: keys written now are what the scene finds.
    MenuRun(const std::string& dataDir, const std::string& scene, int width = 1280,
            int height = 720);
    ~MenuRun();

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    // Frames of 1/60 s.
    void frames(long n = 1);
    void seconds(double s) { frames(long(s * 60 + 0.5)); }
    // Presses a control by object name (or label) and runs the frame that handles the press.
    void press(const std::string& name);
    // Presses and lets go of a key ("Escape"), a frame each.
    void tap(const std::string& key);

    std::string scene();
    GameRuntime& runtime() { return rt_; }

  private:
    GameRuntime rt_;
    std::unique_ptr<HeadlessRunner> runner_;
    bool ok_ = false;
    std::string error_;
};

// An object by path from its root, active or not ("Canvas/SettingsPanel/Slider").
eng::Object* findAny(const std::string& path);
bool isActive(const std::string& path);
// The text shown by the object at the path.
std::string textOf(const std::string& path);
bool logged(const std::string& line);

}  // namespace tbtest
