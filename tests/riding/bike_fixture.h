#pragma once
// A running engine with every system of the game (physics included, headless) and the game's
// content folder, into which tests load small scenes written as JSON and step them at the fixed
// physics step. The bike comes from the real template, so the tests ride what the game rides.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/modules.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_manager.h"
#include "framework/oru.h"
#include "framework/oru_events.h"
#include "riding/bike_controller.h"
#include "riding/bike_session.h"

namespace game {

// Read access to the bike's private state.
struct BikeControllerProbe {
    static bool flipped(const bikeController& b) { return b.BikeFilpped; }
    static bool isGameOver(const bikeController& b) { return b.IsGameOver; }
    static bool canDetectFall(const bikeController& b) { return b.canDetectFall; }
    static eng::Rigidbody* body(const bikeController& b) { return b.bikeRigidBody.get(); }
    static void respawnAtCheckPoint(bikeController& b) { b.RespawnAtCheckPoint(); }
};

namespace testing {

constexpr double kStep = 0.02;

// A session that only counts what the bike reports.
class CountingSession : public BikeSession {
  public:
    int gameOvers = 0, completes = 0, checkpoints = 0;
    double lastGameOverAt = -1;
    eng::Object* lastSignal = nullptr;
    void GameOver() override;
    void LevelComplete() override { ++completes; }
    void showCheckPoint(eng::Object* sig) override {
        ++checkpoints;
        lastSignal = sig;
    }
};

class RideWorld {
  public:
    RideWorld();
    ~RideWorld();

    // Loads {"objects": [...]} into the running scene; fails the test on a bad scene.
    void load(const std::string& sceneJson);
    // A flat course: ground from x = -30 to 200 at y = 0, and the bike at the start point.
    // `extra` is appended to the object list.
    void loadFlat(const std::string& extra = "", eng::Vec3 bikeAt = {0, 0.05f, 0});
    // Frames of exactly one physics step each.
    void steps(int n);
    void seconds(double s) { steps(int(s / kStep + 0.5)); }

    eng::Engine& engine() { return *engine_; }
    bikeController* bike() const;
    eng::Rigidbody* body() const;
    eng::WheelCollider* wheel(int i) const;
    eng::Object* find(const std::string& path) const { return eng::Object::find(path); }

    void startGame() { OruEvents::OnGameStart.Raise(nullptr); }
    void throttle(float v);
    void lean(float h);

  private:
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<eng::InputSystem> input_;
    std::vector<std::unique_ptr<eng::EngineSystem>> systems_;
    std::unique_ptr<eng::SceneManager> scenes_;
};

}  // namespace testing
}  // namespace game
