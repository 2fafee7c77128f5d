/*
 * Records the player's run step by step while a copy of the bike rides the stored one beside it.
 * start hashes the level and accepts or drops the stored record; begin, run once from start or
 * from the first physics step that finds a bike, hashes the bike and spawns the ghost. From then
 * on fixedUpdate records, replays and only then advances step_, the index into the stored input.
 * The finish event closes the recorded track, and update waits for the score card before
 * storeIfBest writes or deletes the record. The flags begun_, recording_, finished_ and decided_
 * each change once and never go back.
 */
#include "session/ghost_run.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/physics/world.h"
#include "engine/platform/screen.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/scene/field.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/player_prefs.h"
#include "framework/oru_events.h"
#include "persistence/store_keys.h"
#include "riding/bike_controller.h"
#include "riding/ik_control.h"
#include "riding/input_controller.h"
#include "session/game_controller.h"
#include "session/game_end.h"
#include "session/in_game_ui.h"

namespace game {

TB_REGISTER(GhostRun)

void GhostRun::reflect(eng::Reflector<GhostRun>& r) {
    r.field("Alpha", &GhostRun::Alpha).field("Tolerance", &GhostRun::Tolerance);
}

GhostRun::GhostRun() = default;
GhostRun::~GhostRun() = default;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What a bike rides on: every physics and riding component of its tree with its fields, by
// path. Fields that only tell where the bike is in its ride are left out.
void describeRiding(const eng::Object& o, const std::string& path, std::string& out) {
    // The text follows component and child order, so a change of name, order or field value gives
    // another hash, and a stored run is then not shown for this bike.
    for (const auto& c : o.components()) {
        const eng::Component* comp = c.get();
        const bool riding = dynamic_cast<const eng::Collider*>(comp) ||
                            dynamic_cast<const eng::Rigidbody*>(comp) ||
                            dynamic_cast<const eng::WheelCollider*>(comp) ||
                            dynamic_cast<const bikeController*>(comp);
        if (!riding) continue;
        eng::Json fields =
            eng::writeFields(static_cast<const void*>(comp), comp->type().allFields());
        // What the ride itself sets from step to step is not part of the bike's setup: the
        // throttle held before the first step, or the drag the bike switches in the air.
        if (dynamic_cast<const bikeController*>(comp))
            for (const char* state : {"playerState", "horizontal", "Vertical", "stuckTime",
                                      "DotProduct", "localY", "backWheelLocalPos"})
                fields.erase(state);
        if (dynamic_cast<const eng::WheelCollider*>(comp))
            for (const char* state : {"motorTorque", "brakeTorque", "steerAngle"})
                fields.erase(state);
        if (dynamic_cast<const eng::Rigidbody*>(comp))
            for (const char* state : {"angularDrag", "drag"}) fields.erase(state);
        out += path + "|" + comp->type().name + "|" + fields.dump() + "\n";
    }
    const eng::Transform& t = o.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        const eng::Object& child = t.getChild(i)->gameObject();
        describeRiding(child, path + "/" + child.name(), out);
    }
}

eng::Vec2 planePosition(const eng::Object& o) {
    const eng::Vec3 p = o.transform().position();
    return {p.x, p.y};
}

float distance(eng::Vec2 a, eng::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

// Null also once the ghost has finished: replay lets go of the bike there, though its object stays
// under holder_.
eng::Object* GhostRun::ghost() const {
    bikeController* b = ghostBike_.get();
    return b ? &b->gameObject() : nullptr;
}

void GhostRun::onEnable() {
    Oru::onEnable();
    OruEvents::OnGameComplete.Subscribe(this, &GhostRun::OnGameComplete);
    OruEvents::OnPlayerRespawn.Subscribe(this, &GhostRun::OnPlayerRespawn);
}

void GhostRun::onDisable() {
    Oru::onDisable();
    OruEvents::OnGameComplete.Unsubscribe(this, &GhostRun::OnGameComplete);
    OruEvents::OnPlayerRespawn.Unsubscribe(this, &GhostRun::OnPlayerRespawn);
}

void GhostRun::onDestroy() {
    dropGhost();
}

void GhostRun::start() {
    if (!eng::SceneManager::exists()) {
        // With no level hash fixedUpdate never begins, so this try neither records nor replays.
        recording_ = false;
        return;
    }
    const eng::SceneManager& scenes = eng::SceneManager::current();
    scene_ = scenes.activeSceneName();
    key_ = keys::ghostRun(scene_);
    const std::string file = readFile(scenes.contentDir() + "/scenes/" + scene_ + ".json");
    if (file.empty()) {
        eng::Log::warning("GhostRun: the scene file of " + scene_ +
                          " cannot be read; no ghost is recorded or shown");
        recording_ = false;
        return;
    }
    levelHash_ = ghostHash(file);

    const std::string text = eng::PlayerPrefs::GetString(key_);
    if (!text.empty()) {
        std::string why;
        // Game version and level can be judged now; the bike is compared in begin, once there is
        // one.
        std::optional<GhostRecord> r = GhostRecord::decode(text, &why);
        if (!r)
            dropRecord(why);
        else if (r->game != eng::Application::version())
            dropRecord("it was ridden on game version \"" + r->game + "\"");
        else if (r->level != levelHash_)
            dropRecord("it was ridden on another version of the level");
        else
            stored_ = std::move(r);
    }
    // A bike already spawned has taken no physics step yet: start from it here, so that the
    // record and the ghost both begin from the bike as it was made, whatever the player holds
    // on the first step.
    if (bikeController* bike = player()) begin(*bike);
}

// Dropping concerns the stored run only: the present one is still recorded and may take its place.
void GhostRun::dropRecord(const std::string& why) {
    eng::Log::warning("GhostRun: the stored run of " + scene_ + " is dropped: " + why);
    eng::PlayerPrefs::DeleteKey(key_);
    stored_.reset();
    dropGhost();
}

bikeController* GhostRun::player() const {
    if (bikeController* b = player_.get()) return b;
    eng::Object* o = nullptr;
    // The level controller's player is preferred and the tag is the fallback. spawnGhost takes the
    // tag off its copy, so the tag cannot lead to the ghost.
    if (GameController* level = GameController::Static.get()) o = level->Player.get();
    if (!o) o = eng::Object::findWithTag("Player");
    return o ? o->getComponent<bikeController>() : nullptr;
}

// The record starts at the first physics step that has a player: the ghost is a copy of that
// bike as it stands before its first step.
void GhostRun::begin(bikeController& bike) {
    begun_ = true;
    player_.reset(&bike);
    std::string riding;
    describeRiding(bike.gameObject(), bike.gameObject().name(), riding);
    bikeHash_ = ghostHash(riding);
    current_.game = eng::Application::version();
    current_.level = levelHash_;
    current_.bike = bikeHash_;
    if (!stored_) return;
    // The key is not deleted, so the run can be shown again once the bike matches; a new best
    // still replaces it.
    if (stored_->bike != bikeHash_) {
        eng::Log::info("GhostRun: the stored run of " + scene_ +
                       " was ridden with another bike or upgrades; no ghost this time");
        return;
    }
    spawnGhost(bike);
}

void GhostRun::fixedUpdate() {
    if (!begun_) {
        if (levelHash_.empty()) return;
        bikeController* bike = player();
        if (!bike) return;
        begin(*bike);
    }
    // Recording comes before replay and step_ moves last, so within one call both see their bike
    // as it stands before the step numbered step_. The count also advances when there is no ghost.
    if (bikeController* bike = player_.get(); bike && recording_ && !finished_) record(*bike);
    if (ghostBike_) replay();
    ++step_;
}

void GhostRun::record(bikeController& bike) {
    // 30000 steps still fit; the next one gives the recording up. Clearing the lists together with
    // recording_ keeps a cut-off run from being stored.
    if (current_.steps() >= GhostRecord::kMaxSteps) {
        eng::Log::info("GhostRun: the run is longer than a record holds; it is not recorded");
        recording_ = false;
        current_.input.clear();
        current_.track.clear();
        return;
    }
    // The position is taken before this step's input is added, so sample k is where the bike was
    // after 25 k steps, and sample 0 is the start.
    if (current_.steps() % GhostRecord::kSampleEvery == 0)
        current_.track.push_back(planePosition(bike.gameObject()));
    // What the bike's own step reads now: nothing changes its state or input between the
    // behaviours' physics-step callbacks.
    const bool drive = bike.isActiveAndEnabled() && bike.playerState == PlayerStates::Alive;
    const InputController* in = bike.inputSource();
    current_.input.push_back(
        GhostRecord::pack(drive, in ? in->horizontalAxis : 0.f, in ? in->VerticalAxis : 0.f));
}

void GhostRun::replay() {
    bikeController* ghost = ghostBike_.get();
    // A ghost exists only along with stored_: begin spawns it after testing stored_, and
    // dropRecord clears both.
    const GhostRecord& r = *stored_;
    const eng::Vec2 at = planePosition(ghost->gameObject());
    // With 51 steps, samples 0, 1 and 2 are compared at steps 0, 25 and 50, and the finish, sample
    // 3, at step 51. With 50 steps, step 50 is the end alone, so it is compared with the finish
    // and not as a regular sample.
    const bool sample = step_ % GhostRecord::kSampleEvery == 0 && step_ < r.steps();
    const bool end = step_ == r.steps();
    if (sample || end) {
        const eng::Vec2 want =
            end ? r.finish() : r.track[size_t(step_ / GhostRecord::kSampleEvery)];
        const float off = distance(at, want);
        // Written as a negation so that a distance that is not a number counts as straying.
        if (!(off <= Tolerance)) {
            char buf[160];
            std::snprintf(buf, sizeof buf,
                          "it no longer rides the same (%.3f m from the recorded run after %.2f s)",
                          double(off), step_ * 0.02);
            // r refers into stored_, which dropRecord empties, so neither r nor ghost may be used
            // after this call.
            dropRecord(buf);
            return;
        }
    }
    if (end) {
        // At the finish the ghost stays where it stopped.
        if (auto* rb = ghost->getComponent<eng::Rigidbody>()) rb->isKinematic(true);
        // Letting go of the reference ends the replay in fixedUpdate; holder_ still leads
        // dropGhost to the object.
        ghostBike_.reset();
        return;
    }
    bool drive;
    float lean, throttle;
    GhostRecord::unpack(r.input[size_t(step_)], drive, lean, throttle);
    ghost->ReplayStep(drive, lean, throttle);
}

void GhostRun::spawnGhost(bikeController& bike) {
    world_ = std::make_unique<eng::PhysicsSystem>(eng::PhysicsSystem::Separate{});
    copyCourse();

    // Built inactive, so that nothing of the copy wakes before it is a ghost.
    eng::Object* holder = eng::Object::create("GhostBike");
    holder->setActive(false);
    holder_.reset(holder);
    eng::Object* copy = eng::instantiate(bike.gameObject(), &holder->transform());
    copy->setName("Bike");

    // One translucent clone per source material, so parts that share a material still share one,
    // and the player's own materials stay as they are.
    std::map<const eng::Material*, std::shared_ptr<eng::Material>> translucent;
    std::vector<eng::Transform*> pending{&copy->transform()};
    while (!pending.empty()) {
        eng::Transform* t = pending.back();
        pending.pop_back();
        eng::Object& o = t->gameObject();
        o.setTag("Untagged");
        for (const auto& c : o.components()) {
            eng::Component* comp = c.get();
            // Handled ahead of the general Behaviour branch, so that the controller replay drives
            // is not switched off there.
            if (auto* b = dynamic_cast<bikeController*>(comp)) {
                b->RideAsReplay();
            } else if (auto* r = dynamic_cast<eng::MeshRenderer*>(comp)) {
                std::vector<std::shared_ptr<eng::Material>> materials;
                for (const auto& m : r->sharedMaterials()) {
                    // An empty slot is kept, so that the materials after it keep their index.
                    if (!m) {
                        materials.push_back(m);
                        continue;
                    }
                    auto& made = translucent[m.get()];
                    if (!made) {
                        made = std::make_shared<eng::Material>(*m);
                        made->shader(eng::ShaderKind::Transparent);
                        eng::Color c = m->color();
                        // Opacity is scaled, not replaced: 0.8 with an Alpha of 0.35 becomes 0.28.
                        // The finite test comes first because clamp lets not-a-number through.
                        c.a *= std::clamp(std::isfinite(Alpha) ? Alpha : 0.35f, 0.f, 1.f);
                        made->color(c);
                    }
                    materials.push_back(made);
                }
                r->sharedMaterials(std::move(materials));
            } else if (auto* b = dynamic_cast<eng::Behaviour*>(comp)) {
                // The rider's pose stays; nothing else of the player's runs on the ghost.
                if (!dynamic_cast<eng::Animator*>(b) && !dynamic_cast<IKControl*>(b))
                    b->setEnabled(false);
            }
        }
        for (int i = 0; i < t->childCount(); ++i) pending.push_back(t->getChild(i));
    }
    ghostBike_.reset(copy->getComponent<bikeController>());

    // The copy wakes inside this scope so that its physics goes into world_; woken outside it, it
    // would share the player's world.
    eng::PhysicsSystem::Scope scope(*world_);
    holder->setActive(true);
}

// The course's solid static shapes, as they are now, without their objects: contacts with them
// reach no one.
void GhostRun::copyCourse() {
    eng::physics::World& w = world_->world();
    for (eng::Collider* c : eng::Object::findObjectsOfType<eng::Collider>()) {
        const eng::physics::Shape* s = c->shape();
        // Shapes on a body, triggers and disabled shapes are passed over. The copy is made once,
        // so what changes on the course later does not reach the ghost.
        if (!s || s->body() || s->isTrigger() || !s->enabled()) continue;
        eng::physics::Shape* copy = w.createShape(s->desc(), nullptr, s->worldPose(), s->scale());
        copy->setMaterial(s->material());
    }
}

// Destroying the holder takes the copy with it. Empty references are accepted, so dropRecord can
// call this before a ghost was made; world_ is left alone.
void GhostRun::dropGhost() {
    if (eng::Object* h = holder_.get()) eng::Object::destroy(h);
    holder_.reset();
    ghostBike_.reset();
}

void GhostRun::onValidate() {
    const std::string me = gameObject().name() + ": GhostRun";
    if (!(Alpha >= 0 && Alpha <= 1)) eng::Log::error(me + " needs an Alpha from 0 to 1");
    // Below 0 (or not a number) every check fails and no record is ever shown.
    if (!(Tolerance >= 0) || !std::isfinite(Tolerance))
        eng::Log::error(me + " needs a Tolerance of 0 m or more");
}

void GhostRun::OnPlayerRespawn(const Sender&, const EventArgs&) {
    // A respawn puts the bike where its input does not lead, and the replay has only the input.
    // The flag is never cleared: one respawn rules out the whole run.
    if (begun_) spoiled_ = true;
}

void GhostRun::OnGameComplete(const Sender&, const EventArgs&) {
    if (finished_ || !begun_) return;
    finished_ = true;
    // This is the extra last sample that samplesFor counts. If the bike is gone it is missing, and
    // storeIfBest then refuses the run by its sample count.
    if (bikeController* bike = player_.get())
        current_.track.push_back(planePosition(bike->gameObject()));
    current_.raceTime = INGameUI::currentRaceTime;
}

void GhostRun::update() {
    // The score card may score frames after the finish, so the search repeats until one has;
    // decided_ then ends it, new best or not.
    if (!finished_ || decided_) return;
    for (GameEnd* card : eng::Object::findObjectsOfType<GameEnd>())
        if (card->hasScored()) {
            decided_ = true;
            if (card->achievedNewBest()) storeIfBest();
            return;
        }
}

void GhostRun::storeIfBest() {
    if (!recording_ || current_.steps() == 0 ||
        current_.track.size() != GhostRecord::samplesFor(current_.steps())) {
        eng::Log::info("GhostRun: the new best run of " + scene_ + " was not recorded");
        return;
    }
    if (spoiled_) {
        if (eng::PlayerPrefs::HasKey(key_))
            eng::Log::info("GhostRun: the new best run of " + scene_ +
                           " had a respawn and cannot be ridden again; the slower run's ghost "
                           "goes");
        eng::PlayerPrefs::DeleteKey(key_);
        return;
    }
    eng::PlayerPrefs::SetString(key_, current_.encode());
    eng::Log::info("GhostRun: the best run of " + scene_ + " is stored (" +
                   std::to_string(current_.steps()) + " steps)");
}

}  // namespace game
