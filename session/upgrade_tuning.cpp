/*
 * Multiplies a bike's riding values once, at the start of the scene. The start finds the bike,
 * reads both step counts and passes them to Apply, which limits them again because it can also be
 * called directly. Validation only logs: the fields keep what was authored, and the limits are
 * applied on use.
 */
#include "session/upgrade_tuning.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/wheel_collider.h"
#include "engine/store/player_prefs.h"
#include "riding/bike_controller.h"
#include "session/game_manager.h"

namespace game {

TB_REGISTER(UpgradeTuning)

void UpgradeTuning::reflect(eng::Reflector<UpgradeTuning>& r) {
    r.field("SpeedUpgradeKey", &UpgradeTuning::SpeedUpgradeKey)
        .field("GripUpgradeKey", &UpgradeTuning::GripUpgradeKey)
        .field("MaxSteps", &UpgradeTuning::MaxSteps)
        .field("SpeedPerStep", &UpgradeTuning::SpeedPerStep)
        .field("GripPerStep", &UpgradeTuning::GripPerStep);
}

namespace {

float share(float perStep) {
    // NaN and infinity count as 0, since clamp cannot bound NaN; 0.5 is cut to 0.2.
    return std::isfinite(perStep) ? std::clamp(perStep, 0.f, UpgradeTuning::kMaxPerStep) : 0.f;
}

void scaleGrip(eng::WheelCollider& w, float factor) {
    // The curve is a local copy, so the new stiffness counts only once it is set back.
    eng::WheelFrictionCurve f = w.forwardFriction();
    f.stiffness *= factor;
    w.forwardFriction(f);
    eng::WheelFrictionCurve s = w.sidewaysFriction();
    s.stiffness *= factor;
    w.sidewaysFriction(s);
}

}  // namespace

int UpgradeTuning::maxSteps() const {
    return std::clamp(MaxSteps, 0, kMaxStepsLimit);
}

int UpgradeTuning::StoredSteps(const std::string& key, int maxSteps) {
    const int stored = eng::PlayerPrefs::GetInt(key, 0);
    // The inner max keeps the clamp bounds in order for a negative limit. A stored 7 with a limit
    // of 5 gives 5; the store itself is not corrected.
    const int used = std::clamp(stored, 0, std::max(0, maxSteps));
    if (used != stored)
        eng::Log::warning("Stored upgrade " + key + " " + std::to_string(stored) +
                          " is outside 0 to " + std::to_string(maxSteps) + "; " +
                          std::to_string(used) + " is used");
    return used;
}

void UpgradeTuning::Apply(bikeController& bike, int speedSteps, int gripSteps) const {
    const int top = maxSteps();
    // Five steps at the default shares give 1 + 0.05 * 5 = 1.25 for speed and 1.4 for grip. The
    // bike is changed in place, so a second call would compound with the first.
    const float speed = 1.f + share(SpeedPerStep) * float(std::clamp(speedSteps, 0, top));
    const float grip = 1.f + share(GripPerStep) * float(std::clamp(gripSteps, 0, top));
    bike.MaxMoveVel *= speed;
    bike.ForwardSpeed *= speed;
    for (auto& ref : bike.wheelColliders)
        if (eng::WheelCollider* w = ref.get()) scaleGrip(*w, grip);
}

void UpgradeTuning::start() {
    eng::Object* player = nullptr;
    if (auto* spawner = getComponent<GameManager>()) player = spawner->Player.get();
    // Also reached when there is a GameManager but its Player is empty.
    if (!player) player = eng::Object::findWithTag("Player");
    bikeController* bike = player ? player->getComponent<bikeController>() : nullptr;
    if (!bike) {
        eng::Log::warning(gameObject().name() + ": UpgradeTuning found no bike to tune");
        return;
    }
    const int top = maxSteps();
    Apply(*bike, StoredSteps(SpeedUpgradeKey, top), StoredSteps(GripUpgradeKey, top));
}

void UpgradeTuning::onValidate() {
    const std::string me = gameObject().name() + ": UpgradeTuning";
    if (MaxSteps < 0 || MaxSteps > kMaxStepsLimit)
        eng::Log::warning(me + " MaxSteps is held within 0 to " + std::to_string(kMaxStepsLimit));
    // Asking for "not in range" also catches NaN, for which both comparisons are false.
    if (!(SpeedPerStep >= 0 && SpeedPerStep <= kMaxPerStep) ||
        !(GripPerStep >= 0 && GripPerStep <= kMaxPerStep))
        eng::Log::warning(me + " shares per step are held within 0 to 0.2");
}

}  // namespace game
