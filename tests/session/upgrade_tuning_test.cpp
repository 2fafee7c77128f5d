// The Challenge store's upgrades in the level: the bike the level spawns rides faster and grips
// better by the steps bought, held within the bar's steps, with stored counts out of range
// reported and the nearest valid one used.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/wheel_collider.h"
#include "riding/bike_controller.h"
#include "session/game_manager.h"
#include "session/upgrade_tuning.h"
#include "session_fixture.h"

namespace game::testing {
namespace {

// A level with a spawner of one bike template: top speed 12, torque 120, one wheel.
void writeLevel(SessionGame& g, Json tuning = Json::object()) {
    Json bike = {
        {"name", "Bike"},
        {"tag", "Player"},
        {"components", Json::array({{{"type", "Rigidbody"}, {"useGravity", false}},
                                    {{"type", "bikeController"},
                                     {"MaxMoveVel", 12},
                                     {"ForwardSpeed", 120},
                                     {"wheelColliders", {"Bike/Wheel"}}}})},
        {"children", Json::array({{{"name", "Wheel"},
                                   {"components", Json::array({{{"type", "WheelCollider"}}})}}})}};
    g.writeTemplate("players/Bike", bike);
    Json t = {{"type", "UpgradeTuning"}};
    t.update(tuning);
    g.writeScene(
        "Level",
        {{"objects",
          Json::array(
              {{{"name", "Player"},
                {"components", Json::array({{{"type", "GameManager"},
                                             {"playerPrefabs", {{{"template", "players/Bike"}}}}},
                                            t})}}})}});
}

bikeController* spawnedBike(SessionGame& g) {
    eng::Object* p = g.find("Player")->getComponent<GameManager>()->Player.get();
    return p ? p->getComponent<bikeController>() : nullptr;
}

TEST(UpgradeTuning, StepsRaiseTopSpeedTorqueAndGripWithinTheBar) {
    const struct {
        int speed, grip;  // stored; -99 for none
        float topSpeed, torque, stiffness;
        const char* logs;
    } cases[] = {
        {-99, -99, 12, 120, 1, nullptr},  // a fresh store: the bike as it is
        {0, 0, 12, 120, 1, nullptr},
        {2, 1, 13.2f, 132, 1.08f, nullptr},
        {5, 5, 15, 150, 1.4f, nullptr},  // full bars
        {9, 0, 15, 150, 1, "Stored upgrade SpeedUpgrade 9 is outside 0 to 5; 5 is used"},
        {0, -3, 12, 120, 1, "Stored upgrade GripUpgrade -3 is outside 0 to 5; 0 is used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + "/" + std::to_string(c.grip));
        eng::Log::clear();
        SessionGame g;
        writeLevel(g);
        if (c.speed != -99) g.preset("SpeedUpgrade", c.speed);
        if (c.grip != -99) g.preset("GripUpgrade", c.grip);
        ASSERT_TRUE(g.start("Level"));
        g.frames(1);
        bikeController* bike = spawnedBike(g);
        ASSERT_NE(bike, nullptr);
        EXPECT_FLOAT_EQ(bike->MaxMoveVel, c.topSpeed);
        EXPECT_FLOAT_EQ(bike->ForwardSpeed, c.torque);
        auto* wheel = bike->wheelColliders[0].get();
        EXPECT_FLOAT_EQ(wheel->forwardFriction().stiffness, c.stiffness);
        EXPECT_FLOAT_EQ(wheel->sidewaysFriction().stiffness, c.stiffness);
        if (c.logs) EXPECT_TRUE(eng::Log::contains(c.logs));
        EXPECT_EQ(eng::Log::contains("Stored upgrade"), c.logs != nullptr);
        g.frames(5);  // tuned once, not again each frame
        EXPECT_FLOAT_EQ(bike->MaxMoveVel, c.topSpeed);
    }
}

TEST(UpgradeTuning, SceneSharesAndStepsAreHeldWithinTheirLimits) {
    eng::Log::clear();
    SessionGame g;
    writeLevel(g, {{"MaxSteps", 40}, {"SpeedPerStep", 3.0}, {"GripPerStep", -1.0}});
    g.preset("SpeedUpgrade", 30);
    g.preset("GripUpgrade", 30);
    ASSERT_TRUE(g.start("Level"));
    EXPECT_TRUE(eng::Log::contains("Player: UpgradeTuning MaxSteps is held within 0 to 10"));
    EXPECT_TRUE(
        eng::Log::contains("Player: UpgradeTuning shares per step are held within 0 to 0.2"));
    g.frames(1);
    bikeController* bike = spawnedBike(g);
    ASSERT_NE(bike, nullptr);
    EXPECT_FLOAT_EQ(bike->MaxMoveVel, 12 * 3.f);  // 10 steps of 0.2 at most
    EXPECT_FLOAT_EQ(bike->wheelColliders[0]->forwardFriction().stiffness, 1);
}

}  // namespace
}  // namespace game::testing
