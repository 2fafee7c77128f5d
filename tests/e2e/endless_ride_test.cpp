// The endless ride of the shipped game, played headless on simulated time: the spawner chains
// course pieces end to end ahead of the bike, easy ones first and the hard ones after the switch
// time, from a pool that stops growing; crashes cost lives and respawn the bike on its piece; the
// best distance is stored, kept when a run falls short of it and shown again after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "e2e/session_fixture.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "persistence/store_keys.h"
#include "scenery/course_piece.h"
#include "scenery/object_creator_on_scene.h"
#include "session/endless_ride.h"

namespace game::e2e {
namespace {

constexpr const char* kScene = "EndlessRide";
constexpr const char* kDistance = "Canvas/pnGamePlay/DistanceBox/Distance";
constexpr const char* kBest = "Canvas/pnGamePlay/DistanceBox/Best";

ObjectCreatorOnScene* spawner() {
    return eng::Object::findObjectOfType<ObjectCreatorOnScene>();
}

eng::Object* bike() {
    return eng::Object::findWithTag("Player");
}

float bikeX() {
    eng::Object* b = bike();
    return b ? b->transform().position().x : 0.f;
}

std::vector<CoursePiece*> pieces() {
    std::vector<CoursePiece*> all;
    for (eng::Object* o : eng::Engine::get().sceneObjects())
        if (!o->isDestroyed())
            if (auto* p = o->getComponent<CoursePiece>()) all.push_back(p);
    return all;
}

// The placed piece the bike is on: the one whose span holds its x.
CoursePiece* pieceUnderBike() {
    const float x = bikeX();
    for (CoursePiece* p : pieces()) {
        eng::Transform* end = p->transform().find("End");
        if (end && p->Piece != "Start" && p->transform().position().x <= x && x < end->position().x)
            return p;
    }
    return nullptr;
}

class EndlessRideTest : public ::testing::Test {
  protected:
    ContentCopy content;
};

// Every placement starts where the piece placed before it ends, at the same height; only easy
// pieces come before the switch time, and hard ones come after it.
TEST_F(EndlessRideTest, PiecesChainEndToEndAndTheHardOnesJoinAfterTheSwitchTime) {
    Play play(content.content(), content.data(), kScene, "never");
    ASSERT_TRUE(play.ok());
    play.script("0 key down Up\n");
    play.frames(1);
    ObjectCreatorOnScene* s = spawner();
    ASSERT_NE(s, nullptr);
    const float switchAt = float(s->SwitchObjectTime);

    eng::Transform* cursor = s->transform().parent();
    ASSERT_NE(cursor, nullptr);
    // The start piece ends where the first piece goes.
    eng::Object* start = play.find("StartPiece");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(start->transform().find("End"), nullptr);

    int seen = 0, hardBefore = 0, hardAfter = 0, easyAfter = 0;
    eng::Vec3 expected = start->transform().find("End")->position();
    auto check = [&] {
        for (; seen < s->CreatedObjCount; ++seen) {
            // The spawner names the piece it placed last after its count.
            eng::Object* placed = eng::Object::find(s->gameObject().name() + "_" +
                                                    std::to_string(s->CreatedObjCount));
            ASSERT_NE(placed, nullptr);
            ASSERT_EQ(seen + 1, s->CreatedObjCount) << "one placement a step";
            auto* piece = placed->getComponent<CoursePiece>();
            ASSERT_NE(piece, nullptr);
            const eng::Vec3 at = placed->transform().position();
            EXPECT_NEAR(at.x, expected.x, 1e-3) << "placement " << seen + 1 << " " << piece->Piece;
            EXPECT_NEAR(at.y, expected.y, 1e-4) << "placement " << seen + 1 << " " << piece->Piece;
            EXPECT_NEAR(at.z, 0, 1e-4);
            expected = placed->transform().find("End")->position();
            EXPECT_NEAR(expected.y, at.y, 1e-4) << piece->Piece << " ends at another height";
            const bool afterSwitch = play.time() > switchAt + 0.05;
            if (piece->Hard) (afterSwitch ? hardAfter : hardBefore) += 1;
            if (!piece->Hard && afterSwitch) ++easyAfter;
        }
    };
    check();  // the piece placed at the first frame (as many as the stop distance lets through)
    EXPECT_GE(seen, 1);
    play.until(
        [&] {
            check();
            return play.time() > switchAt + 90;
        },
        switchAt + 100);
    EXPECT_EQ(hardBefore, 0);
    EXPECT_GT(hardAfter, 0);
    EXPECT_GT(easyAfter, 0) << "the hard mix holds the easy pieces too";
    EXPECT_GT(bikeX(), 600.f) << "the bike rode the chained course";
    EXPECT_GT(seen, 15);
}

// Six simulated minutes with the throttle held (a revive for coins whenever one is offered):
// the pool stops growing once the hard mix has joined, and so does every count of objects.
// (bench_soak rides thirty.)
TEST_F(EndlessRideTest, ObjectCountStaysFlatOverMinutesOfRiding) {
    content.preset(keys::kCoins, 1000000);
    content.writePresets();
    Play play(content.content(), content.data(), kScene, "never");
    ASSERT_TRUE(play.ok());
    play.script("0 key down Up\n");
    ObjectCreatorOnScene* s = spawner();
    ASSERT_NE(s, nullptr);
    // One pool for the easy list and then one for the whole mix, each one fewer than its list.
    const size_t easy = s->EasyObjects.size(), hard = s->HardObjects.size();
    const size_t poolCap = (easy - 1) + (easy + hard - 1);

    std::map<int, size_t> objectsAt;  // minute -> scene objects
    size_t most = 0, mostPieces = 0;
    float lastX = 0, stuckSince = 0;
    double offeredAt = -1;
    constexpr int kMinutes = 6;
    for (int minute = 1; minute <= kMinutes; ++minute) {
        play.until(
            [&] {
                // One tap per offer, once its card has slid in.
                if (!play.active(gp::kRevive)) {
                    offeredAt = -1;
                } else if (offeredAt < 0) {
                    offeredAt = play.time();
                } else if (play.time() - offeredAt > 1 && play.active(gp::kCoinButton)) {
                    play.press("ReviveCoinBtn");
                    offeredAt = 1e9;
                }
                // A bike standing still (on its back, say) goes back to its checkpoint, as a
                // player would make it.
                if (std::fabs(bikeX() - lastX) > 1) {
                    lastX = bikeX();
                    stuckSince = float(play.time());
                } else if (play.time() - stuckSince > 8) {
                    play.press("btnPause");
                    play.press("btnBackToCheckpoint");
                    stuckSince = float(play.time());
                }
                if (minute > 3) most = std::max(most, eng::Engine::get().objectCount());
                mostPieces = std::max(mostPieces, pieces().size());
                return play.time() >= minute * 60.0;
            },
            61);
        objectsAt[minute] = eng::Engine::get().objectCount();
    }
    EXPECT_FALSE(play.active(gp::kGameOver));
    EXPECT_LE(mostPieces, poolCap + 1) << "the pool and the start piece";
    // From the third minute on the pool is whole: the count only moves by the odd notice or
    // effect that comes and goes.
    EXPECT_LE(most, objectsAt[3] + 10);
    EXPECT_NEAR(double(objectsAt[kMinutes]), double(objectsAt[3]), 10.0);
    EXPECT_GT(bikeX(), 2500.f) << "a long ride, not a bike standing still";
}

// A fall into a pit of the piece the bike is on costs a life and brings the bike back at that
// piece's checkpoint, upright and at rest.
TEST_F(EndlessRideTest, ACrashCostsALifeAndRespawnsOnThePiece) {
    Play play(content.content(), content.data(), kScene, "never");
    ASSERT_TRUE(play.ok());
    play.script("0 key down Up\n");
    eng::Transform* pit = nullptr;
    CoursePiece* piece = nullptr;
    ASSERT_TRUE(play.until(
        [&] {
            piece = pieceUnderBike();
            if (!piece || play.time() < 5) return false;
            pit = piece->transform().find("FallZone1");
            eng::Transform* gate = piece->transform().find("CheckPoint1");
            // Past the piece's checkpoint, short of its pit.
            return pit && gate && bikeX() > gate->position().x + 3 &&
                   bikeX() < pit->position().x - 6;
        },
        120))
        << "no piece with a pit came";
    ASSERT_EQ(play.text(gp::kRemainLives), "3");
    const eng::Vec3 respawn = piece->transform().find("CheckPoint1")->getChild(0)->position();
    play.key("Up", false);  // hands off the throttle
    bike()->transform().setPosition(pit->position());
    play.seconds(1);
    EXPECT_TRUE(play.until([&] { return play.text(gp::kRemainLives) == "2"; }, 5));
    play.frames(2);
    const eng::Vec3 at = bike()->transform().position();
    EXPECT_NEAR(at.x, respawn.x, 0.2);
    EXPECT_NEAR(at.y, respawn.y, 0.3);
    EXPECT_EQ(pieceUnderBike(), piece) << "back on the piece it crashed on";
    EXPECT_FALSE(play.active(gp::kGameOver));
}

// Four crashes with three lives, no coins and no video end the run: the game-over panel shows
// the distance and the best, and the best is stored.
void rideToGameOver(Play& play, double ride) {
    play.script("0 key down Up\n");
    play.seconds(ride);
    for (int crash = 0; crash < 4 && !play.active(gp::kGameOver); ++crash) {
        play.press("btnPause");
        play.press("btnBackToCheckpoint");
        play.seconds(1);
    }
    play.seconds(1);
}

TEST_F(EndlessRideTest, BestDistanceIsStoredKeptWhenLowerAndShownAfterARestart) {
    content.preset(keys::kCoins, 0);
    content.preset(keys::kBestDistance, 5);
    content.writePresets();
    int ridden = 0;
    {
        Play play(content.content(), content.data(), kScene, "never");
        ASSERT_TRUE(play.ok());
        play.frames(2);
        EXPECT_EQ(play.text(kBest), "BEST 5 m");
        rideToGameOver(play, 20);
        ASSERT_TRUE(play.active(gp::kGameOver));
        auto* ride = eng::Object::findObjectOfType<EndlessRide>();
        ASSERT_NE(ride, nullptr);
        ridden = ride->distance();
        EXPECT_GT(ridden, 100);
        EXPECT_EQ(play.pref(keys::kBestDistance), ridden);
        EXPECT_EQ(play.text("Canvas/pnGameOver/Card/Distance"), EndlessRide::metres(ridden));
        EXPECT_EQ(play.text("Canvas/pnGameOver/Card/Best"), "BEST " + EndlessRide::metres(ridden));
        EXPECT_TRUE(play.active("Canvas/pnGameOver/Card/NewBest"));

        // RESTART loads the ride again, which shows the best it read from the store.
        play.press("btnRestart");
        ASSERT_TRUE(play.until([&] { return play.text(kDistance) == "0 m"; }, 5));
        EXPECT_EQ(play.text(kBest), "BEST " + EndlessRide::metres(ridden));
        // A short run leaves the best alone, also when the scene is left.
        rideToGameOver(play, 1);
        ASSERT_TRUE(play.active(gp::kGameOver));
        EXPECT_FALSE(play.active("Canvas/pnGameOver/Card/NewBest"));
        EXPECT_EQ(play.text("Canvas/pnGameOver/Card/Best"), "BEST " + EndlessRide::metres(ridden));
        play.press("btnOverMenu");
        ASSERT_TRUE(play.until([&] { return play.scene() == "MainMenu"; }, 5));
        play.frames(2);
        EXPECT_EQ(play.pref(keys::kBestDistance), ridden);
        EXPECT_EQ(play.text("Canvas/EndlessBtn/BestDistance"),
                  "BEST " + EndlessRide::metres(ridden));
    }
    // The game started again reads it from the store.
    Play again(content.content(), content.data(), kScene, "never");
    ASSERT_TRUE(again.ok());
    again.frames(2);
    EXPECT_EQ(again.text(kBest), "BEST " + EndlessRide::metres(ridden));
}

// Leaving mid-run (the pause panel's main-menu button) stores a new best too.
TEST_F(EndlessRideTest, LeavingMidRunStoresANewBest) {
    Play play(content.content(), content.data(), kScene, "never");
    ASSERT_TRUE(play.ok());
    play.script("0 key down Up\n");
    play.seconds(15);
    const int ridden = eng::Object::findObjectOfType<EndlessRide>()->distance();
    EXPECT_GT(ridden, 50);
    EXPECT_EQ(play.pref(keys::kBestDistance, -1), ridden >= 100 ? 100 : -1)
        << "stored every 100 m while riding";
    play.press("btnPause");
    play.press("btnPauseMenu");
    // The bike rolls on through the half second before the menu loads.
    ASSERT_TRUE(play.until([&] { return play.scene() == "MainMenu"; }, 5));
    EXPECT_GE(play.pref(keys::kBestDistance), ridden);
    EXPECT_LT(play.pref(keys::kBestDistance), ridden + 20);
}

TEST_F(EndlessRideTest, TheMainMenuButtonShowsTheBestAndOpensTheRide) {
    Play play(content.content(), content.data(), "MainMenu", "never");
    ASSERT_TRUE(play.ok());
    play.frames(2);
    EXPECT_EQ(play.text("Canvas/EndlessBtn/BestDistance"), "RIDE AS FAR AS YOU CAN");
    play.press("EndlessBtn");
    ASSERT_TRUE(play.until([&] { return play.scene() == kScene; }, 5));
    play.frames(2);
    EXPECT_NE(bike(), nullptr);
    EXPECT_EQ(play.text(kDistance), "0 m");
}

}  // namespace
}  // namespace game::e2e
