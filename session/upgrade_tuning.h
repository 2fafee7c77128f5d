#pragma once
// Tunes the bike of a Challenge level by the upgrades bought in the Challenge store: each step
// of the speed upgrade raises the bike's top speed and drive torque, each step of the grip
// upgrade its tyres' grip. The steps are read from the store under the upgrade items' object
// names (as the store's upgrade bars keep them) and held within 0 to MaxSteps: a stored count
// outside that range is reported and the nearest valid one is used. The bike is the one the
// GameManager on the same object spawned, else the object tagged "Player".
#include <string>

#include "engine/core/behaviour.h"
#include "engine/scene/registry.h"

namespace game {

class bikeController;

class UpgradeTuning : public eng::Behaviour {
    TB_COMPONENT(UpgradeTuning, eng::Behaviour)
  public:
    // The store items' object names, which are their keys in the store.
    std::string SpeedUpgradeKey = "SpeedUpgrade";
    std::string GripUpgradeKey = "GripUpgrade";
    // The number of steps each bar has.
    int MaxSteps = 5;
    // What one step adds, as a share of the bike's own value: top speed and torque, tyre grip.
    float SpeedPerStep = 0.05f;
    float GripPerStep = 0.08f;

    // The highest share a step may add, and the most steps an item may have.
    static constexpr float kMaxPerStep = 0.2f;
    static constexpr int kMaxStepsLimit = 10;

    // The stored steps under key, held within 0 to maxSteps; a value outside is logged.
    static int StoredSteps(const std::string& key, int maxSteps);
    // Scales the bike's riding for the given steps (each held within 0 to MaxSteps).
    void Apply(bikeController& bike, int speedSteps, int gripSteps) const;

    static void reflect(eng::Reflector<UpgradeTuning>& r);

  protected:
    void start() override;
    void onValidate() override;

  private:
    int maxSteps() const;
};

}  // namespace game
