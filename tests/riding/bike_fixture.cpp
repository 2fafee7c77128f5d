/*
 * Builds a headless engine with the game's systems, fills it with a scene from JSON text and
 * advances it in fixed steps. A test loads a scene first, then starts the game, sets throttle or
 * lean and steps; the accessors look up the bike in the live scene on each call. The retry
 * counters, events and log are shared by the whole process, so the constructor resets them for
 * each world.
 */
#include "bike_fixture.h"

#include <string_view>

#include "app/game_systems.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "riding/input_controller.h"

namespace game::testing {

void CountingSession::GameOver() {
    ++gameOvers;
    lastGameOverAt = eng::Time::timeAsDouble();
}

RideWorld::RideWorld() {
    eng::Log::setEcho(false);
    eng::Log::clear();
    OruEvents::Reset();
    Oru::RetryCountLeft = 0;
    Oru::TotalRetryCount = 5;
    engine_ = std::make_unique<eng::Engine>();
    input_ = std::make_unique<eng::InputSystem>();
    eng::ModuleConfig config;
    config.headless = true;
    config.contentDir = TB_SOURCE_DIR "/content";
    for (const GameSystem& m : gameSystems()) {
        // Input and scenes are made here, by their own types.
        if (std::string_view(m.name) == "input" || std::string_view(m.name) == "scenes") continue;
        auto s = m.create(config);
        // A system may decline to be created for this configuration; it is then left out.
        if (!s) continue;
        // The engine gets a plain pointer while systems_ keeps ownership; moving the unique_ptr
        // leaves the object's address unchanged.
        engine_->addSystem(s.get());
        systems_.push_back(std::move(s));
    }
    scenes_ = std::make_unique<eng::SceneManager>(TB_SOURCE_DIR "/content");
    engine_->addSystem(scenes_.get());
}

// Objects go first, while their systems still exist. Each system is then unregistered before it is
// freed, in reverse order of adding, and the engine goes last.
RideWorld::~RideWorld() {
    engine_->destroyAll();
    engine_->removeSystem(scenes_.get());
    scenes_.reset();
    for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) engine_->removeSystem(it->get());
    systems_.clear();
    input_.reset();
    engine_.reset();
    OruEvents::Reset();
}

void RideWorld::load(const std::string& sceneJson) {
    try {
        eng::Json j = eng::Json::parse(sceneJson, nullptr, true, true);
        eng::SceneBuilder builder(*engine_, "test scene", [this](const std::string& n) {
            return scenes_->loadTemplate(n);
        });
        builder.buildScene(j);
        // Roots are handed over only after the whole scene is built, so a scene refused during
        // building adds no objects.
        for (eng::Object* root : builder.release()) engine_->adopt(root);
    } catch (const std::exception& e) {
        FAIL() << "scene refused: " << e.what();
    }
    engine_->markLevelLoaded();
}

void RideWorld::loadFlat(const std::string& extra, eng::Vec3 at) {
    char bike[256];
    std::snprintf(
        bike, sizeof bike,
        R"({"template": "bikes/Bike0", "name": "Bike", "position": [%g, %g, %g], "rotation": [0, 90, 0]})",
        at.x, at.y, at.z);
    std::string scene = R"({"objects": [
        {"name": "InputController", "components": [{"type": "InputController"}]},
        {"name": "StartSpawnPoint", "tag": "StartSpawnPoint", "position": [0, 0.05, 0]},
        {"name": "Ground", "components": [{"type": "TerrainCollider", "depth": 10,
            "outline": [[-30, 0], [200, 0]], "material": {"friction": 0.9}}]},
        )" + std::string(bike);
    // The comma is added here, so extra must be one or more JSON objects without a leading or
    // trailing comma.
    if (!extra.empty()) scene += ",\n" + extra;
    scene += "]}";
    load(scene);
}

void RideWorld::steps(int n) {
    for (int i = 0; i < n; ++i) engine_->tick(kStep);
}

bikeController* RideWorld::bike() const {
    return eng::Object::findObjectOfType<bikeController>();
}

eng::Rigidbody* RideWorld::body() const {
    auto* b = bike();
    return b ? b->getComponent<eng::Rigidbody>() : nullptr;
}

// Gives null without a bike or for an index past the end; i must not be negative.
eng::WheelCollider* RideWorld::wheel(int i) const {
    auto* b = bike();
    return b && i < int(b->wheelColliders.size()) ? b->wheelColliders[i].get() : nullptr;
}

// The controller publishes its values at its next update; set them now as well so that the
// very next physics step sees them.
void RideWorld::throttle(float v) {
    auto* in = eng::Object::findObjectOfType<InputController>();
    ASSERT_NE(in, nullptr);
    // The sign picks the key handler, then the exact value is written to the axis.
    if (v > 0)
        in->OnUpwardKeyPress();
    else if (v < 0)
        in->OnDownwardKeyPress();
    else
        in->OnUpwardAndDownwardKeyRelease();
    in->VerticalAxis = v;
}

void RideWorld::lean(float h) {
    auto* in = eng::Object::findObjectOfType<InputController>();
    ASSERT_NE(in, nullptr);
    if (h > 0)
        in->OnForwardKeyPress();
    else if (h < 0)
        in->OnBackWardKeyPress();
    else
        in->OnForwardOrBackwardKeyRelease();
    in->horizontalAxis = h;
}

}  // namespace game::testing
