/*
 * Sets up a level and reacts to its events. awake() resets the time scale and notes the scene's
 * name; start() then gathers the tagged objects, creates the sound controller, UI and player where
 * the scene lacks them, applies the stored control choice and picks a background loop by that
 * name. While enabled it listens for two events: a respawn brings back the fall colliders and
 * obstacles gathered at the start, and completion halts the bike held in Player.
 */
#include "session/game_controller.h"

#include <algorithm>
#include <cmath>

#include "audio/sound_controller.h"
#include "audio/sound_names.h"
#include "engine/ads/ads.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/player_prefs.h"
#include "framework/oru_events.h"
#include "framework/oru_helper.h"
#include "persistence/preferences.h"
#include "persistence/store_keys.h"
#include "riding/bike_controller.h"
#include "riding/input_controller.h"
#include "session/in_game_ui.h"

namespace game {

TB_REGISTER(GameController)

void GameController::reflect(eng::Reflector<GameController>& r) {
    r.field("isGameStarted", &GameController::isGameStarted)
        .field("ScriptsToEnable", &GameController::ScriptsToEnable)
        .field("SoundControllerprefab", &GameController::SoundControllerprefab)
        .field("UiPrefab", &GameController::UiPrefab)
        .field("Playersprefab", &GameController::Playersprefab)
        .field("Player", &GameController::Player)
        .field("StartPoint", &GameController::StartPoint)
        .field("FallDownCollider", &GameController::FallDownCollider)
        .field("Obstacles", &GameController::Obstacles)
        .field("LevelNumber", &GameController::LevelNumber)
        .field("ThreeStarTime", &GameController::ThreeStarTime)
        .field("TwoStarTime", &GameController::TwoStarTime);
}

namespace {

// The lists are kept for the whole level, so they hold Refs that can be checked later instead of
// raw pointers.
std::vector<eng::Ref<eng::Object>> tagged(std::string_view tag) {
    std::vector<eng::Ref<eng::Object>> out;
    for (eng::Object* o : eng::Object::findGameObjectsWithTag(tag)) out.emplace_back(o);
    return out;
}

// Switches the object on and enables its collider, if it has one.
eng::Collider* bringBack(eng::Object& o) {
    o.setActive(true);
    eng::Collider* c = o.getComponent<eng::Collider>();
    if (c) c->setEnabled(true);
    return c;
}

}  // namespace

void GameController::awake() {
    // A pause left on by the previous scene must not freeze this one.
    eng::Time::setTimeScale(1);
    isGameEnd = false;
    LevelName = eng::SceneManager::exists() ? eng::SceneManager::current().activeSceneName() : "";
}

// At the first frame rather than at creation: a scene's objects are created one root after
// another, so at creation the objects after this one are not there to be found yet.
void GameController::prepareLevel() {
    // Whatever the reflected fields held is replaced by the objects carrying the tags now.
    FallDownCollider = tagged("FallDownCollider");
    Obstacles = tagged("Obstacle");
    eng::Object* start = eng::Object::findWithTag("StartSpawnPoint");
    StartPoint.reset(start ? &start->transform() : nullptr);

    // Only here are the colliders made triggers; a respawn switches them back on without setting
    // this again.
    for (auto& ref : FallDownCollider)
        if (eng::Object* o = ref.get())
            if (eng::Collider* c = bringBack(*o)) c->isTrigger(true);

    if (!eng::Object::findObjectOfType<SoundController>())
        if (eng::Object* prefab = SoundControllerprefab.get()) eng::instantiate(*prefab);
    if (!eng::Object::findObjectOfType<INGameUI>())
        if (eng::Object* prefab = UiPrefab.get()) eng::instantiate(*prefab);

    spawnPlayer();
    // Comes after the UI and the player are created, since it reaches only the input controllers
    // and buttons that exist when it runs.
    applyControlMode();
}

void GameController::applyControlMode() {
    constexpr int kTilt = 0, kTouch = 1;
    int mode = eng::PlayerPrefs::GetInt(keys::kController, kTouch);
    if (mode != kTilt && mode != kTouch) {
        // A stored -3 becomes tilt and a stored 7 becomes touch. The store itself is not
        // corrected, so the warning returns at the next level.
        const int used = std::clamp(mode, kTilt, kTouch);
        eng::Log::warning("Stored Controller " + std::to_string(mode) +
                          " is neither 0 (tilt) nor 1 (touch); " +
                          (used == kTilt ? "tilt" : "touch") + " is used");
        mode = used;
    }
    const bool tilt = mode == kTilt;
    for (InputController* in : eng::Object::findObjectsOfType<InputController>())
        in->tiltControl = tilt;
    if (!tilt) return;

    // With tilt the lean buttons have nothing to do: every object named as one goes.
    std::string forward = "LeanForward", back = "LeanBack";
    // The names set on the buttons component replace the two defaults, even when they are empty.
    if (auto* buttons = eng::Object::findObjectOfType<InputControllerButtons>()) {
        forward = buttons->forwardButton;
        back = buttons->backwardButton;
    }
    // Matches any part of a name, so "LeanForwardButton" goes with "LeanForward". An empty part
    // would be found in every name and switch off the whole scene, hence the first test.
    auto names = [](const std::string& name, const std::string& part) {
        return !part.empty() && name.find(part) != std::string::npos;
    };
    const std::vector<eng::Object*> objects = eng::Engine::get().sceneObjects();
    for (eng::Object* o : objects)
        if (!o->isDestroyed() && (names(o->name(), forward) || names(o->name(), back)))
            o->setActive(false);
}

void GameController::spawnPlayer() {
    Player.reset(eng::Object::findWithTag("Player"));
    // A player already placed in the scene is kept, and neither a start point nor templates are
    // needed then.
    if (Player) return;
    if (!StartPoint) {
        eng::Log::warning(
            "GameController: the level has no object tagged StartSpawnPoint; no player");
        return;
    }
    if (Playersprefab.empty()) {
        eng::Log::warning("GameController: no player templates; no player");
        return;
    }
    int id = Preferences::Instance().BikeId();
    // The list is known not to be empty here; otherwise last would be -1 and the clamp below would
    // get its bounds reversed. With three templates, a stored 5 gives 2 and a stored -1 gives 0.
    const int last = int(Playersprefab.size()) - 1;
    if (id < 0 || id > last) {
        const int used = std::clamp(id, 0, last);
        eng::Log::warning("Stored bike " + std::to_string(id) +
                          " is not in the player list (0 to " + std::to_string(last) +
                          "); player " + std::to_string(used) + " is used");
        id = used;
    }
    eng::Object* prefab = Playersprefab[size_t(id)].get();
    if (!prefab) {
        eng::Log::warning("GameController: player " + std::to_string(id) + " has no template");
        return;
    }
    // Only the position comes from the start point; the rotation is the template's own.
    Player.reset(eng::instantiate(*prefab, StartPoint->position(), prefab->transform().rotation()));
}

void GameController::onEnable() {
    Oru::onEnable();
    OruEvents::OnPlayerRespawn.Subscribe(this, &GameController::OnPlayerRespawn);
    OruEvents::OnGameComplete.Subscribe(this, &GameController::OnGameComplete);
    Static.reset(this);
}

void GameController::onDisable() {
    Oru::onDisable();
    // Each subscription made in onEnable() is undone here with the same arguments, so a disabled
    // controller no longer gets the events.
    OruEvents::OnPlayerRespawn.Unsubscribe(this, &GameController::OnPlayerRespawn);
    OruEvents::OnGameComplete.Unsubscribe(this, &GameController::OnGameComplete);
}

void GameController::start() {
    prepareLevel();
    // A banner left up by the menus would cover the race clock, the retries and the pause
    // button: the ride gets the whole screen, as in the bike game's levels.
    eng::Ads::hideBanner();
    // The first match wins, and case matters. A name with none of these words starts no loop here.
    if (LevelName.find("Airport") != std::string::npos)
        PlayLoopSpound(LoopSounds::AirportLevel);
    else if (LevelName.find("Forest") != std::string::npos)
        PlayLoopSpound(LoopSounds::ForestLevel);
    else if (LevelName.find("Water") != std::string::npos)
        PlayLoopSpound(LoopSounds::WaterLevel);
}

void GameController::OnGameComplete(const Sender&, const EventArgs&) {
    eng::Log::info("Done");
    // Raised before the bike is looked up, so the loop is told to stop even when there is no
    // player.
    OruEvents::OruActionCall.Raise("StopLoopSound");
    eng::Object* player = Player.get();
    bikeController* bike = player ? player->getComponent<bikeController>() : nullptr;
    if (!bike) return;
    // The bike's own script stops at once, but the body keeps its speed until the delayed callback
    // clears it.
    bike->setEnabled(false);
    // The bike may be destroyed during the wait, so the callback holds a Ref and checks it first.
    eng::Ref<bikeController> halted(bike);
    startRoutine(OruHelper::waitThenCallback(1, [halted] {
        bikeController* b = halted.get();
        if (!b) return;
        // The bike drives the rigid body on its own object.
        if (eng::Rigidbody* rb = b->rigidBody()) rb->velocity(eng::Vec3::zero());
    }));
}

void GameController::OnPlayerRespawn(const Sender&, const EventArgs&) {
    for (auto& ref : FallDownCollider)
        if (eng::Object* o = ref.get()) bringBack(*o);
    // Obstacles that appeared after start() are not in the list and are not brought back.
    for (auto& ref : Obstacles)
        if (eng::Object* o = ref.get()) bringBack(*o);
}

int GameController::StarsFor(float raceTime) const {
    // Only a finite time above 0 earns stars, and each limit is inclusive: with limits of 30 and
    // 45, a time of 30 gives 3, 30.5 and 45 give 2, and 46 gives 1.
    if (!std::isfinite(raceTime) || raceTime <= 0) return 0;
    if (raceTime <= ThreeStarTime) return 3;
    if (raceTime <= TwoStarTime) return 2;
    return 1;
}

void GameController::onValidate() {
    const std::string me = gameObject().name() + ": GameController";
    // Written as "not above 0" so that NaN fails too; the order of the two times is compared only
    // once both are usable.
    if (!(ThreeStarTime > 0) || !(TwoStarTime > 0) || !std::isfinite(ThreeStarTime) ||
        !std::isfinite(TwoStarTime))
        eng::Log::error(me + " needs par times above 0 (ThreeStarTime, TwoStarTime)");
    else if (ThreeStarTime > TwoStarTime)
        eng::Log::error(me +
                        ": ThreeStarTime is above TwoStarTime, so a finish never earns 2 stars");
    // 0 passes as a level number; only a negative one counts as unset.
    if (LevelNumber < 0) eng::Log::warning(me + " has no LevelNumber; its stars are not stored");
}

}  // namespace game
