#pragma once
// Everything a running game needs, set up in the right order and torn down cleanly: the
// engine, the settings store and the systems of app/game_systems.h (input, physics, drawing,
// audio, ..., the scene manager). The executable, the headless runner, tools, tests and benchmarks
// use it.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/settings_store.h"

class GameRuntime {
  public:
    GameRuntime();
    ~GameRuntime();

    // Begins, on a second thread, the part of start() that needs neither the window nor the
    // engine: opening the settings store, making the sounds, drawing the built-in sprites and
    // reading the fonts. A windowed start calls it before opening the window so that the two
    // overlap; start() then waits for it. Without it, start() opens the store itself and the
    // rest is made when first used, with the same result.
    void prepare(const Options& options);
    // Opens the settings store of options' data folder now, unless prepare() or an earlier call
    // did, so that a caller can put values in it before start() loads the first scene.
    eng::SettingsStore& openStore(const Options& options);
    // Opens the store, creates the systems and loads the build list and the first scene.
    // False with *error (for the user, one line) when something the run needs is missing.
    bool start(const Options& options, std::string* error);
    // One frame of dt real seconds.
    void frame(double dt) { engine_->tick(dt); }
    void shutdown();  // flushes the store; also done by the destructor

    eng::Engine& engine() { return *engine_; }
    eng::SceneManager& scenes() { return *scenes_; }
    eng::SettingsStore& store() { return store_; }
    eng::InputSystem& input() { return *input_; }
    const Options& options() const { return options_; }
    // A system by its name in gameSystems() ("physics", "render", "audio"), or nullptr.
    eng::EngineSystem* system(const std::string& name) const;

  private:
    void finishPreparing();

    Options options_;
    std::thread preparing_;
    bool storeOpened_ = false;  // by prepare()
    std::unique_ptr<eng::Engine> engine_;
    eng::SettingsStore store_;
    std::vector<std::pair<std::string, std::unique_ptr<eng::EngineSystem>>> systems_;
    eng::InputSystem* input_ = nullptr;  // two of the systems, by their own type
    eng::SceneManager* scenes_ = nullptr;
    bool started_ = false;
};
