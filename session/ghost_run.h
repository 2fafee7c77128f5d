#pragma once
// The ghost of the best run on a template level. Each physics step it records the player's
// input; when the level is finished with a new best score on the score card (GameEnd), that run
// is stored as the level's GhostRecord. On the next try the stored run is ridden again by a
// translucent copy of the player's bike in a physics world of its own, which holds a copy of the
// course's solid static shapes and nothing else: the ghost can neither touch the player's bike
// nor change how it rides, and it takes no part in the game.
//
// What is refused, with a log line and the record dropped: a damaged record, one of another game
// version or record format, one of another version of the level, and a replay that strays more
// than Tolerance metres from the recorded positions (checked every half second and at the
// finish), at which the ghost goes. A record of another bike or upgrades is kept but not shown. A
// run with a respawn cannot be ridden again, so it stores nothing: when it is a new best, the
// record of the slower run goes instead.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "framework/oru.h"
#include "session/ghost_record.h"

namespace eng {
class PhysicsSystem;
}

namespace game {

class bikeController;

class GhostRun : public Oru {
    TB_COMPONENT(GhostRun, Oru)

  public:
    // The ghost's opacity, 0 to 1.
    float Alpha = 0.35f;
    // How far, in metres, the ghost may be from the recorded run at a check.
    float Tolerance = 0.05f;

    GhostRun();
    ~GhostRun() override;

    // The ghost bike while it rides, else null.
    eng::Object* ghost() const;
    // Physics steps recorded of this run so far.
    int recordedSteps() const { return current_.steps(); }
    // The record this try replays, if one was accepted.
    const std::optional<GhostRecord>& storedRecord() const { return stored_; }

    static void reflect(eng::Reflector<GhostRun>& r);

  protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void fixedUpdate() override;
    void update() override;
    void onValidate() override;

  private:
    void OnGameComplete(const Sender& sender, const EventArgs& e);
    void OnPlayerRespawn(const Sender& sender, const EventArgs& e);

    bikeController* player() const;
    void begin(bikeController& player);
    void record(bikeController& player);
    void replay();
    void spawnGhost(bikeController& player);
    void copyCourse();
    void dropGhost();
    void dropRecord(const std::string& why);
    void storeIfBest();

    std::string scene_, key_, levelHash_, bikeHash_;
    std::optional<GhostRecord> stored_;
    GhostRecord current_;
    std::unique_ptr<eng::PhysicsSystem> world_;
    eng::Ref<eng::Object> holder_;
    eng::Ref<bikeController> ghostBike_;
    eng::Ref<bikeController> player_;
    int step_ = 0;
    bool begun_ = false;
    bool recording_ = true;
    bool spoiled_ = false;
    bool finished_ = false;
    bool decided_ = false;
};

}  // namespace game
