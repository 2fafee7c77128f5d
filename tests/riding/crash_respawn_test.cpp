// Crashes, checkpoints, the finish and respawning, ridden through the engine and the physics.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bike_fixture.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "riding/camera_controller.h"

namespace game::testing {
namespace {

// Course pieces on the flat test ground.
std::string obstacle(const char* name, float x) {
    // The box is 1 high and centred at height 0.5, so it spans heights 0 to 1, and 0.4 along the
    // ride: at x = 10 it covers 9.8 to 10.2. The text is one JSON object without a trailing comma,
    // so callers join several with ",".
    return std::string(R"({"name": ")") + name + R"(", "tag": "Obstacle", "position": [)" +
           std::to_string(x) +
           R"(, 0.5, 0], "components": [{"type": "BoxCollider", "size": [0.4, 1, 4]}]})";
}

std::string trigger(const char* name, float x, const char* tag = "Untagged",
                    const std::string& children = "") {
    // The volume spans x - 0.5 to x + 0.5 and heights 0 to 3, so a trigger at 8 starts at 7.5.
    std::string o = std::string(R"({"name": ")") + name + R"(", "tag": ")" + tag +
                    R"(", "position": [)" + std::to_string(x) +
                    R"(, 1.5, 0], "components": [{"type": "BoxCollider", "isTrigger": true,
                    "size": [1, 3, 4]}])";
    // `children` is pasted in as ready JSON, one or more objects separated by commas and without
    // the brackets. The key is left out when it is empty.
    if (!children.empty()) o += R"(, "children": [)" + children + "]";
    return o + "}";
}

// RespawnPoint has to stay first, because the bike records child 0 of a checkpoint. Relative to
// the trigger's centre at height 1.5, its -1.45 comes to 0.05 above the ground, and its x lies 1
// past the trigger.
const char* kCheckPointChildren =
    R"({"name": "RespawnPoint", "position": [1, -1.45, 0]}, {"name": "Signal", "position": [0, 1, 1.5]})";

// The event handlers here are plain functions and cannot capture a test's locals, so what they
// hear goes into function statics. These outlive a test, so a test that reads one clears it first.
std::vector<std::string>& heardSounds() {
    static std::vector<std::string> s;
    return s;
}
void hearSound(const Sender& s, const EventArgs&) {
    heardSounds().push_back(s.ToString());
}

int& gameCompletes() {
    static int n = 0;
    return n;
}
void hearGameComplete(const Sender&, const EventArgs&) {
    ++gameCompletes();
}

// Returns a reference to the pointer, so that a test can assign it. It must point to the live
// bike's body before OnGameEnd is raised, since the handler dereferences it unchecked.
eng::Rigidbody*& gameEndBody() {
    static eng::Rigidbody* b = nullptr;
    return b;
}
std::vector<float>& gameEndSpeeds() {
    static std::vector<float> v;
    return v;
}
// Samples the speed at the moment of the event. Subscribed after the bike's own handler, it sees
// the body as that handler left it; the length of the list also tells how often the event came.
void hearGameEnd(const Sender&, const EventArgs&) {
    gameEndSpeeds().push_back(gameEndBody()->velocity().magnitude());
}

// Rides at full throttle until `done` holds or `seconds` pass; false on time-out.
template <class F>
bool rideUntil(RideWorld& w, double seconds, F done) {
    // `done` is tested before each step and once more after the last, so a condition that already
    // holds costs no step and one met by the final step still counts. The throttle is not set
    // here: the caller must have opened it.
    for (int i = 0; i < int(seconds / kStep); ++i) {
        if (done()) return true;
        w.steps(1);
    }
    return done();
}

// Goes by the log text, so it cannot tell a second crash from the first. The test that crashes
// twice polls canDetectFall instead.
bool hit() {
    return eng::Log::contains("Hit");
}

// The world runs for half a second before the game starts, and the throttle is opened last. It is
// left open on return, so the stepping that follows rides on.
void startRiding(RideWorld& w) {
    w.seconds(0.5);
    w.startGame();
    w.throttle(1);
}

// With a session registered, the crash is reported to it as a game over. The barriers stand 2
// apart, so the bike reaches the second while the first crash is still waiting out its delay.
TEST(BikeCrash, TwoObstaclesInARowMakeOneGameOverCallThreeSecondsAfterTheFirst) {
    RideWorld w;
    w.loadFlat(obstacle("Barrier1", 10) + "," + obstacle("Barrier2", 12));
    CountingSession session;
    BikeSession::Register(*w.bike(), session);
    startRiding(w);
    ASSERT_TRUE(rideUntil(w, 10, hit));
    const double hitAt = eng::Time::timeAsDouble();
    bikeController* b = w.bike();
    EXPECT_FALSE(w.find("Barrier1")->getComponent<eng::Collider>()->enabled());
    EXPECT_FALSE(b->PlayerObject->activeSelf());
    EXPECT_TRUE(b->RagdollObject->activeSelf());
    EXPECT_EQ(b->RagdollObject->transform().parent(), &b->transform());  // still rides along
    // Hitting an obstacle leaves the state at Alive and the rag doll parented to the bike. A fall
    // trigger differs in both: the state becomes none and the doll is detached.
    EXPECT_EQ(b->playerState, PlayerStates::Alive);
    // Five seconds cover the 3 s delay and leave time for a second call, had Barrier2 started one
    // of its own.
    w.seconds(5);
    EXPECT_EQ(session.gameOvers, 1);
    EXPECT_NEAR(session.lastGameOverAt, hitAt + 3, 0.021);
    // The bike went on into the second barrier; detection was off, so it stays solid.
    EXPECT_TRUE(w.find("Barrier2")->getComponent<eng::Collider>()->enabled());
    // `session` is declared after `w` and so is destroyed before it; it has to be taken off the
    // register while both still exist.
    BikeSession::Unregister(session);
}

TEST(BikeCrash, TheRiderFliesOnAsARagDollWhileTheBikeStops) {
    RideWorld w;
    w.loadFlat(obstacle("Barrier", 20));
    startRiding(w);
    bikeController* b = w.bike();
    eng::Vec3 before{};
    // The lambda runs before each step and stops recording once the hit is logged, so `before`
    // keeps the velocity from just ahead of the impact, not the one the barrier reduced.
    ASSERT_TRUE(rideUntil(w, 10, [&] {
        if (!hit()) before = w.body()->velocity();
        return hit();
    }));
    ASSERT_GT(before.x, 8.f);
    const auto bones = b->RagdollObject->getComponentsInChildren<eng::Rigidbody>();
    // The count is asserted first, because the loop below would pass without checking anything if
    // no bones were found.
    ASSERT_EQ(bones.size(), 11u);
    for (eng::Rigidbody* bone : bones)
        EXPECT_LT(eng::Vec3::distance(bone->velocity(), before), 1e-3f);
    // Coming in at 10, for example, the bike must be below 7 in the very step of the crash, while
    // the bones still carry the full 10.
    EXPECT_LT(w.body()->velocity().x, before.x * 0.7f);  // the barrier stopped the bike
    w.seconds(1);
    // Over the barrier, whose collider the crash switched off, and well ahead of the bike.
    const eng::Transform* pelvis = b->RagdollObject->transform().find("Pelvis");
    // The barrier at 20 ends at 20.2, so 21 is clearly beyond it.
    EXPECT_GT(pelvis->position().x, 21.f);
    EXPECT_GT(pelvis->position().x, b->transform().position().x + 1.f);
}

TEST(BikeCrash, FallTriggerRightAfterAnObstacleDoesNotThrowTheBike) {
    RideWorld w;
    w.loadFlat(obstacle("Barrier", 10) + "," + trigger("Pit", 12.5f, "FallZone"));
    startRiding(w);
    ASSERT_TRUE(rideUntil(w, 10, hit));
    bikeController* b = w.bike();
    // The log shows that the trigger was touched, although it must have no effect. The limit of
    // 2.5 s stays inside the 3 s after which a bike without a session respawns, which would hide
    // the result.
    ASSERT_TRUE(rideUntil(w, 2.5, [&] { return eng::Log::contains("Pit"); }));
    w.steps(1);
    EXPECT_EQ(b->playerState, PlayerStates::Alive);
    EXPECT_EQ(b->RagdollObject->transform().parent(), &b->transform());
    EXPECT_GT(w.body()->velocity().x, 1.f);  // not stopped
}

TEST(BikeCrash, FallTriggerThrowsTheBikeAndStopsTheDriveStep) {
    RideWorld w;
    w.loadFlat(trigger("Pit", 8, "FallZone"));
    startRiding(w);
    bikeController* b = w.bike();
    ASSERT_TRUE(rideUntil(w, 10, [&] { return b->playerState == PlayerStates::none; }));
    EXPECT_FALSE(BikeControllerProbe::canDetectFall(*b));
    EXPECT_TRUE(b->RagdollObject->activeSelf());
    EXPECT_EQ(b->RagdollObject->transform().parent(), nullptr);  // left behind
    EXPECT_FALSE(b->PlayerObject->activeSelf());
    // Stopped dead, with only a small push from the blast; the drive step no longer runs.
    EXPECT_LT(std::fabs(w.body()->velocity().x), 0.3f);
    // Set before the 25 steps below, so that the input has had time to arrive by the time
    // `horizontal` is checked.
    w.lean(-1);
    // Shoved sideways while it tumbles: it stays in the plane all the same.
    for (int i = 0; i < 25; ++i) {
        w.body()->AddForce({0, 0, 30000.f});
        w.steps(1);
        // Compared exactly, not within a tolerance: even a sideways push repeated in every step
        // may not move the bike off z = 0.
        ASSERT_EQ(b->transform().position().z, 0.f) << "step " << i;
    }
    EXPECT_EQ(b->horizontal, 0.f);  // input no longer reaches the bike
}

TEST(BikeCheckPoint, RecordsItsRespawnPointOnceAndShowsItsSignal) {
    RideWorld w;
    // The second checkpoint's child has another name, which shows that the respawn point is found
    // by its place as first child and not by being called RespawnPoint.
    w.loadFlat(
        trigger("CheckPoint1", 8, "Untagged", kCheckPointChildren) + "," +
        trigger("CheckPoint2", 14, "Untagged", R"({"name": "Spot", "position": [1, -1.45, 0]})"));
    CountingSession session;
    BikeSession::Register(*w.bike(), session);
    startRiding(w);
    bikeController* b = w.bike();
    eng::Object* first = w.find("CheckPoint1");
    ASSERT_TRUE(rideUntil(
        w, 10, [&] { return b->CurrentCheckPoint.get() == first->transform().getChild(0); }));
    EXPECT_FALSE(first->getComponent<eng::Collider>()->enabled());
    EXPECT_EQ(session.checkpoints, 1);
    EXPECT_EQ(session.lastSignal, w.find("CheckPoint1/Signal"));

    // The second has no signal: recorded, no notice.
    eng::Transform* spot = &w.find("CheckPoint2/Spot")->transform();
    ASSERT_TRUE(rideUntil(w, 5, [&] { return b->CurrentCheckPoint.get() == spot; }));
    EXPECT_EQ(session.checkpoints, 1);

    // Back through the first one: it no longer fires.
    w.throttle(0);
    w.steps(1);
    // Put back to x = 2, ahead of the first trigger's near edge at 7.5, and with its velocity
    // cleared, so the bike makes a fresh run at it from rest.
    w.body()->position({2, 0.05f, 0});
    w.body()->velocity({});
    w.throttle(1);
    w.seconds(2);
    EXPECT_EQ(b->CurrentCheckPoint.get(), spot);
    EXPECT_EQ(session.checkpoints, 1);
    BikeSession::Unregister(session);
}

TEST(BikeFinish, SeveralFinishTriggersGiveOneCompletion) {
    RideWorld w;
    w.loadFlat(trigger("LevelComplete", 8, "Untagged", R"({"name": "Flag", "active": false})") +
               "," + trigger("LevelComplete2", 12));
    CountingSession session;
    BikeSession::Register(*w.bike(), session);
    startRiding(w);
    // Waits for the longer name, since "LevelComplete" alone would already match the first
    // trigger. Both finishes have been touched when this returns.
    ASSERT_TRUE(rideUntil(w, 10, [] { return eng::Log::contains("LevelComplete2"); }));
    EXPECT_TRUE(w.find("LevelComplete/Flag")->activeSelf());
    EXPECT_FALSE(w.find("LevelComplete")->getComponent<eng::Collider>()->enabled());
    // Longer than the 4 s that a completion takes without a session, so a late second one would be
    // counted too.
    w.seconds(6);
    EXPECT_EQ(session.completes, 1);
    EXPECT_TRUE(w.bike()->enabled());  // the session decides what follows
    BikeSession::Unregister(session);
}

TEST(BikeFinish, WithoutASessionTheBikeCompletesTheGameItselfFourSecondsLater) {
    RideWorld w;
    // The counter is a static shared by the whole test program, so it starts from 0 here.
    gameCompletes() = 0;
    OruEvents::OnGameComplete.Subscribe(&hearGameComplete);
    w.loadFlat(trigger("LevelComplete", 8) + "," + trigger("LevelComplete2", 12));
    startRiding(w);
    ASSERT_TRUE(rideUntil(w, 10, [] { return eng::Log::contains("LevelComplete"); }));
    const double at = eng::Time::timeAsDouble();
    ASSERT_TRUE(rideUntil(w, 6, [&] { return gameCompletes() > 0; }));
    EXPECT_NEAR(eng::Time::timeAsDouble() - at, 4, 0.05);
    // The second finish is passed soon after the first. Another 5 s would bring out a completion
    // that it had scheduled with the same 4 s delay.
    w.seconds(5);
    EXPECT_EQ(gameCompletes(), 1);
    EXPECT_FALSE(w.bike()->enabled());
}

// Everything a respawn promises, checked on the frame it happens.
void expectRespawned(RideWorld& w, const eng::Transform& point) {
    // Call this before stepping further: the exact zeros for speed, torque and input describe a
    // bike that has not yet begun to move again.
    bikeController* b = w.bike();
    eng::Rigidbody* rb = w.body();
    EXPECT_EQ(b->playerState, PlayerStates::Alive);
    EXPECT_TRUE(BikeControllerProbe::canDetectFall(*b));
    const eng::Vec3 p = b->transform().position(), q = point.position();
    EXPECT_FLOAT_EQ(p.x, q.x);
    EXPECT_FLOAT_EQ(p.y, q.y);
    EXPECT_EQ(p.z, 0.f);
    // A dot product above 0.9999 allows a tilt of about 0.8 degrees. Forward along +x and up along
    // +y together fix the whole orientation.
    EXPECT_GT(eng::Vec3::dot(b->transform().forward(), eng::Vec3::right()), 0.9999f);
    EXPECT_GT(eng::Vec3::dot(b->transform().up(), eng::Vec3::up()), 0.9999f);
    EXPECT_EQ(rb->velocity().magnitude(), 0.f);
    EXPECT_EQ(int(rb->constraints()), 104);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(w.wheel(i)->motorTorque(), 0.f);
        // The expected brake torque scales with the body's mass: a mass of 100 would need 220000.
        EXPECT_FLOAT_EQ(w.wheel(i)->brakeTorque(), rb->mass() * 2200);
    }
    EXPECT_EQ(b->Vertical, 0.f);
    EXPECT_EQ(b->horizontal, 0.f);
    EXPECT_TRUE(b->PlayerObject->activeSelf());
    EXPECT_FALSE(b->RagdollObject->activeSelf());
    // Holds after both kinds of crash, so a doll that a fall had detached must have been put back
    // under the bike.
    EXPECT_EQ(b->RagdollObject->transform().parent(), &b->transform());
}

struct RespawnCase {
    const char* name;
    const char* hazard;  // what crashes the bike
};

// The parameterised cases run under the suite name Cases/BikeRespawn. The plain BikeRespawn tests
// further down form a separate suite, so a filter for one does not select the other.
class BikeRespawn : public ::testing::TestWithParam<RespawnCase> {};

// No level session: 3 s after the crash the bike puts itself back and counts the retry.
TEST_P(BikeRespawn, StandsUprightAtTheCheckPointAtRestBrakedAndSeated) {
    RideWorld w;
    // Wrapped in std::string because comparing two `const char*` would compare addresses. Any
    // value other than "Obstacle" gives a fall trigger.
    std::string hazard = std::string(GetParam().hazard) == "Obstacle"
                             ? obstacle("Barrier", 16)
                             : trigger("Pit", 16, "FallZone");
    w.loadFlat(trigger("CheckPoint", 8, "Untagged", kCheckPointChildren) + "," + hazard);
    startRiding(w);
    bikeController* b = w.bike();
    // Switched-off fall detection is the sign that both hazards share; playerState would not do,
    // as it stays Alive after an obstacle.
    ASSERT_TRUE(rideUntil(w, 10, [&] { return !BikeControllerProbe::canDetectFall(*b); }));
    const double crashAt = eng::Time::timeAsDouble();
    // Despite its name, the counter goes up with a respawn: reaching 1 marks the first retry as
    // used.
    ASSERT_TRUE(rideUntil(w, 4, [] { return Oru::RetryCountLeft == 1; }));
    EXPECT_NEAR(eng::Time::timeAsDouble() - crashAt, 3, 0.05);
    expectRespawned(w, w.find("CheckPoint/RespawnPoint")->transform());
    // ... and rides on from there.
    w.throttle(1);
    w.seconds(1);
    EXPECT_GT(b->transform().position().x,
              w.find("CheckPoint/RespawnPoint")->transform().position().x + 1);
}

// The lambda supplies the last part of each test's name. GoogleTest accepts only letters, digits
// and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, BikeRespawn,
                         ::testing::Values(RespawnCase{"AfterAnObstacle", "Obstacle"},
                                           RespawnCase{"AfterAFall", "Fall"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BikeRespawn, PosesTheRagDollLikeTheRider) {
    RideWorld w;
    w.loadFlat(obstacle("Barrier", 10));
    startRiding(w);
    ASSERT_TRUE(rideUntil(w, 10, hit));
    bikeController* b = w.bike();
    w.seconds(1.5);  // the rag doll has fallen about
    // Called directly after 1.5 s, before the bike's own respawn at 3 s. The limp doll has to be
    // posed again by this call alone.
    BikeControllerProbe::respawnAtCheckPoint(*b);
    // The rider's head hangs below pelvis and chest while the doll's is looked up straight from
    // its root, so the two are compared in world space. An error in the rider's pelvis or chest
    // would show at the head as well.
    eng::Transform* riderHead = b->PlayerObject->transform().find("Pelvis/Chest/Head");
    eng::Transform* ragHead = b->RagdollObject->transform().find("Head");
    ASSERT_NE(riderHead, nullptr);
    ASSERT_NE(ragHead, nullptr);
    EXPECT_LT(eng::Vec3::distance(riderHead->position(), ragHead->position()), 1e-3f);
    EXPECT_GT(eng::Vec3::dot(riderHead->up(), ragHead->up()), 0.9999f);
}

TEST(BikeRespawn, OutOfRetriesTheCrashEndsTheGameAndLaterRespawnsAreRefused) {
    RideWorld w;
    heardSounds().clear();
    gameEndSpeeds().clear();
    OruEvents::PlaySingleShotSound.Subscribe(&hearSound);
    w.loadFlat(trigger("CheckPoint", 8, "Untagged", kCheckPointChildren) + "," +
               obstacle("Barrier", 16));
    // With the count equal to the total, no retry is left, and the next crash must end the game
    // instead of respawning.
    Oru::RetryCountLeft = Oru::TotalRetryCount = 2;
    startRiding(w);
    bikeController* b = w.bike();
    Oru::RetryCountLeft = 2;  // the bike reset it at its creation
    ASSERT_TRUE(rideUntil(w, 10, hit));
    gameEndBody() = w.body();
    OruEvents::OnGameEnd.Subscribe(&hearGameEnd);  // after the bike's own handler
    // The bike disabling itself marks the end of the game; 4 s allow for the 3 s between crash and
    // outcome.
    ASSERT_TRUE(rideUntil(w, 4, [&] { return !b->enabled(); }));
    EXPECT_EQ(b->playerState, PlayerStates::GameOver);
    EXPECT_TRUE(BikeControllerProbe::isGameOver(*b));
    EXPECT_EQ(gameEndSpeeds(), std::vector<float>{0.f});  // raised once, the bike stopped
    EXPECT_EQ(Oru::RetryCountLeft, 2);
    EXPECT_EQ(std::count(heardSounds().begin(), heardSounds().end(), "GameOver"), 1);

    const eng::Vec3 where = b->transform().position();
    // A direct call once the game is over must change nothing: the state, the hidden rider and the
    // position all stay, and the extra second below shows that no second GameOver sound follows.
    b->Respawn();
    EXPECT_EQ(b->playerState, PlayerStates::GameOver);
    EXPECT_FALSE(b->PlayerObject->activeSelf());
    EXPECT_EQ(b->transform().position(), where);
    w.seconds(1);
    EXPECT_EQ(std::count(heardSounds().begin(), heardSounds().end(), "GameOver"), 1);
}

TEST(BikeRespawn, TheRespawnEventAloneRevivesTheBikeWhereItIs) {
    RideWorld w;
    w.loadFlat(trigger("Pit", 8, "FallZone"));
    startRiding(w);
    bikeController* b = w.bike();
    ASSERT_TRUE(rideUntil(w, 10, [&] { return b->playerState == PlayerStates::none; }));
    // Raised without the respawn routine around it, which separates the two: the handlers restore
    // the state and the constraints, while seating the rider again is not their work.
    OruEvents::OnPlayerRespawn.Raise(nullptr);
    EXPECT_EQ(b->playerState, PlayerStates::Alive);
    EXPECT_EQ(int(w.body()->constraints()), 104);
    EXPECT_FALSE(b->PlayerObject->activeSelf());  // only the handlers ran
}

// A rag doll held frozen for 3 s after its creation, then let go with its collisions still off.
TEST(RagDoll, EnablerFreezesTheBonesForThreeSecondsThenLetsThemFall) {
    RideWorld w;
    w.load(R"({"objects": [
        {"name": "Ground", "components": [{"type": "BoxCollider", "size": [20, 1, 20]}], "position": [0, -0.5, 0]},
        {"name": "Doll", "components": [{"type": "RagDollEnabler"}], "children": [
            {"name": "Hip", "position": [0, 1, 0],
             "components": [{"type": "Rigidbody", "mass": 10}, {"type": "SphereCollider", "radius": 0.2}]},
            {"name": "Leg", "position": [0.5, 2, 0],
             "components": [{"type": "Rigidbody", "mass": 5}, {"type": "SphereCollider", "radius": 0.2}]}]}]})");
    std::vector<eng::Rigidbody*> bones = w.find("Doll")->getComponentsInChildren<eng::Rigidbody>();
    // Both loops over the bones would pass unnoticed on an empty list, so the number is checked
    // before them.
    ASSERT_EQ(bones.size(), 2u);
    for (auto* rb : bones) {
        EXPECT_FALSE(rb->detectCollisions());
        EXPECT_EQ(int(rb->constraints()), 126);
    }
    // 2.9 s lies just short of the release and the 0.2 s below just past it, at 3.1 s. Until then
    // the hip must not have moved at all.
    w.seconds(2.9);
    EXPECT_EQ(w.find("Doll/Hip")->transform().position(), eng::Vec3(0, 1, 0));
    w.seconds(0.2);
    for (auto* rb : bones) {
        EXPECT_EQ(int(rb->constraints()), 0);
        EXPECT_FALSE(rb->detectCollisions());
    }
    // The ground's top is at height 0, so with collisions on, the hip's sphere of radius 0.2 would
    // come to rest with its centre near 0.2. Ending below -1 means it fell straight through.
    w.seconds(1);
    // Nothing holds it: not even the ground it was above.
    EXPECT_LT(w.find("Doll/Hip")->transform().position().y, -1.f);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// How far the arms' joints stand open: the widest gap between a joint's anchor on the limb and
// the point on the connected bone it should meet.
float widestArmJointGap(const bikeController& b) {
    // Stays 0 when no joint qualifies, so a small result means something only if the doll has arm
    // joints. The `true` asks for inactive objects as well.
    float widest = 0;
    for (auto* j : b.RagdollObject->getComponentsInChildren<eng::CharacterJoint>(true)) {
        const std::string& bone = j->gameObject().name();
        eng::Rigidbody* other = j->connectedBody();
        // Joints without a connected body have no second point to measure to. The name test is
        // case-sensitive and looks at the limb that carries the joint, not the bone it connects
        // to.
        if (!other || (bone.find("Arm") == std::string::npos)) continue;
        // The two anchors are stored in the local space of different bodies, so both are brought
        // into world space before the distance is taken.
        eng::Vec3 onLimb = j->transform().transformPoint(j->anchor());
        eng::Vec3 onParent = other->transform().transformPoint(j->connectedAnchor());
        widest = std::max(widest, eng::Vec3::distance(onLimb, onParent));
    }
    return widest;
}

// The rag doll appears in the rider's pose of the moment, and its joints fit that pose: the arms
// stay on the shoulders and elbows through the first crash and through a crash after a respawn.
TEST(RagDoll, ArmsStayJoinedThroughACrashAndACrashAfterARespawn) {
    // Different distances make the crash catch the rider at different speeds and moments of the
    // ride. Each gets a new world, so nothing carries over.
    for (float x : {8.f, 12.f, 16.f, 24.f, 32.f}) {
        RideWorld w;
        // The respawn point comes to x = 5, short of even the nearest barrier. A crash switches
        // off the collider it hit, so a second barrier 30 further on, at 38 for x = 8, gives the
        // next crash something solid.
        w.loadFlat(trigger("CheckPoint", 4, "Untagged", kCheckPointChildren) + "," +
                   obstacle("Barrier", x) + "," + obstacle("Barrier2", x + 30));
        startRiding(w);
        bikeController* b = w.bike();
        for (int crash = 0; crash < 2; ++crash) {
            ASSERT_TRUE(rideUntil(w, 15, [&] { return !BikeControllerProbe::canDetectFall(*b); }));
            float widest = 0;
            // The gap is measured before each step, so the frame in which the doll appears counts
            // too. The 1.5 s end well before the respawn at 3 s would hide the doll.
            for (int i = 0; i < 75; ++i) {  // 1.5 s
                widest = std::max(widest, widestArmJointGap(*b));
                w.steps(1);
            }
            EXPECT_LT(widest, 0.2f) << "barrier at " << x << ", crash " << crash + 1;
            // Detection coming back on signals the respawn. That also cleared the throttle input,
            // so it has to be opened again for the ride to the second barrier.
            ASSERT_TRUE(rideUntil(w, 4, [&] { return BikeControllerProbe::canDetectFall(*b); }));
            w.throttle(1);
        }
    }
}

}  // namespace
}  // namespace game::testing
