#pragma once
// Prepares a template level scene at its first frame: switches its fall-down triggers on as
// triggers, gathers the obstacles, adds a sound controller and an in-game interface when the scene
// has none, finds or creates the player, and starts the level's ambient loop. A respawn brings
// every fall-down trigger and obstacle back; the game-complete event stops the loops and halts the
// bike.
//
// The stored control mode "Controller" picks how the rider leans: 0 tilt (the accelerometer, with
// the on-screen lean buttons hidden), 1 touch (the on-screen buttons), touch when nothing is
// stored.
//
// It also carries the level's identity for the score card: the level number n of the stored
// "Level_" + n stars, and the par times that give those stars.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/scene/registry.h"
#include "framework/oru.h"

namespace game {

class GameController : public Oru {
    TB_COMPONENT(GameController, Oru)

  public:
    // The last enabled controller; empty once its scene has gone.
    static inline eng::Ref<GameController> Static;
    // Cleared at creation.
    static inline bool isGameEnd = false;

    bool isGameStarted = false;
    std::vector<eng::Ref<eng::Behaviour>> ScriptsToEnable;
    eng::Ref<eng::Object> SoundControllerprefab;
    eng::Ref<eng::Object> UiPrefab;
    // Player templates, one per stored bike index.
    std::vector<eng::Ref<eng::Object>> Playersprefab;
    eng::Ref<eng::Object> Player;
    eng::Ref<eng::Transform> StartPoint;
    std::vector<eng::Ref<eng::Object>> FallDownCollider;
    std::vector<eng::Ref<eng::Object>> Obstacles;

    // The level's number n: its stars are stored under "Level_" + n. Below 0: the level keeps
    // no stars.
    int LevelNumber = -1;
    // A finish within ThreeStarTime seconds earns 3 stars, within TwoStarTime 2, any other
    // finish 1.
    float ThreeStarTime = 30;
    float TwoStarTime = 60;

    // Stars for a finish in raceTime seconds: 1 to 3, or 0 when there was no race time.
    int StarsFor(float raceTime) const;
    const std::string& levelName() const { return LevelName; }

    void OnPlayerRespawn(const Sender& sender, const EventArgs& e);
    void OnGameComplete(const Sender& sender, const EventArgs& e);

    static void reflect(eng::Reflector<GameController>& r);

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void onValidate() override;

  private:
    void prepareLevel();
    void spawnPlayer();
    void applyControlMode();

    std::string LevelName;
};

}  // namespace game
