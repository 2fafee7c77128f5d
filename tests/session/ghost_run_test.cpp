// The ghost of the best run on a small template level ridden with the real bike: recording,
// storing on a new best, replaying it exactly in a world of its own, refusing records that do not
// fit, and the control mode that picks tilt or touch for the lean.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/store/player_prefs.h"
#include "framework/oru.h"
#include "framework/oru_button_events.h"
#include "framework/oru_events.h"
#include "persistence/store_keys.h"
#include "riding/bike_controller.h"
#include "riding/input_controller.h"
#include "session/game_controller.h"
#include "session/game_end.h"
#include "session/ghost_record.h"
#include "session/ghost_run.h"
#include "session_fixture.h"

namespace game::testing {
namespace {

// Serves both as the scene name and as the level part of the store key below, so the record is
// looked up for the scene that the tests load.
const char* const kLevel = "AirportLevel_1";
const std::string kKey = keys::ghostRun(kLevel);

// Builds one scene object. The children and active entries are written only when they differ from
// the defaults, and the default lists are empty arrays because a plain Json would be null.
Json obj(const std::string& name, Json components = Json::array(), Json children = Json::array(),
         bool active = true) {
    Json o = {{"name", name}, {"components", components}};
    if (!children.empty()) o["children"] = children;
    if (!active) o["active"] = false;
    return o;
}
Json text(const std::string& name) {
    // The inner braces form an object from a key and value pair, and Json::array keeps the outer
    // level a list, giving [{"type": "Text"}].
    return obj(name, Json::array({{{"type", "Text"}}}));
}

// Uses the bike template from the source tree, so the rides depend on its real tuning. Comments in
// it are accepted; if the file cannot be read, the text is empty and the parse throws, which fails
// the test.
Json bikeTemplate() {
    std::ifstream in(TB_SOURCE_DIR "/content/templates/bikes/Bike0.json");
    std::stringstream s;
    s << in.rdbuf();
    return Json::parse(s.str(), nullptr, true, /*ignore_comments=*/true);
}

// Flat ground with a crest that throws the bike into the air, the finish after it, the in-game
// interface with its score card, the on-screen controls and, unless told not to, the ghost.
void writeRideLevel(SessionGame& g, bool ghost = true) {
    g.writeTemplate("bikes/Bike0", bikeTemplate());
    // The values are object paths. They have to match the tree built in ui below, so renaming an
    // object there means changing its path here as well.
    Json card = {{"type", "GameEnd"},
                 {"finalScore", "UI/Complete/Card/Score"},
                 {"bestScore", "UI/Complete/Card/Best"},
                 {"ErnedCurrencyText", "UI/Complete/Card/Currency"},
                 {"LevelTime", "UI/Complete/Card/Time"},
                 {"Retrytext", "UI/Complete/Card/Retries"},
                 {"buttonGroup", "UI/Complete/Card/Buttons"},
                 {"newSticker", "UI/Complete/Card/New"}};
    Json in = {{"type", "INGameUI"},
               {"HUD", "UI/HUD"},
               {"TutorialMenu", "UI/Tutorial"},
               {"ResumeMenu", "UI/Resume"},
               {"LevelCompleteMenu", "UI/Complete"},
               {"GameOverMenu", "UI/GameOver"},
               {"RetryCountText", "UI/HUD/Retries"},
               {"LevelTime", "UI/HUD/Clock"}};
    // Tutorial, Resume, GameOver and Complete start switched off. Complete being inactive is what
    // lets a test tell that no finish has been reported.
    Json ui = obj(
        "UI", Json::array({in}),
        Json::array({obj("HUD", Json::array(), Json::array({text("Retries"), text("Clock")})),
                     obj("Controls", Json::array(),
                         Json::array({obj("Accelerate"), obj("Brake"), obj("LeanForward"),
                                      obj("LeanBack")})),
                     obj("Tutorial", Json::array(), Json::array(), false),
                     obj("Resume", Json::array(), Json::array(), false),
                     obj("GameOver", Json::array(), Json::array(), false),
                     obj("Complete", Json::array(),
                         Json::array({obj("Card", Json::array({card}),
                                          Json::array({text("Time"), text("Retries"), text("Score"),
                                                       text("Best"), text("Currency"),
                                                       obj("Buttons"), obj("New")}))}),
                         false)}));
    // The ground is flat up to x = 12, climbs 1.2 over the next 6 units, stays level for 1 and
    // falls back to 0 by 19.5. The finish trigger is centred at x = 34 and is 1 wide and 6 high,
    // so it spans 33.5 to 34.5 and reaches from -1 to 5 in height, which catches a bike that
    // arrives in the air.
    Json objects = Json::array({
        obj("Level", Json::array({{{"type", "GameController"},
                                   {"LevelNumber", 1},
                                   {"ThreeStarTime", 5},
                                   {"TwoStarTime", 20},
                                   {"Playersprefab", {{{"template", "bikes/Bike0"}}}}}})),
        {{"name", "Start"}, {"tag", "StartSpawnPoint"}, {"position", {0, 0.05, 0}}},
        obj("Ground",
            Json::array(
                {{{"type", "TerrainCollider"},
                  {"depth", 10},
                  {"outline", {{-30, 0}, {12, 0}, {18, 1.2}, {19, 1.2}, {19.5, 0}, {200, 0}}},
                  {"material", {{"friction", 0.9}}}}})),
        {{"name", "LevelComplete"},
         {"position", {34, 2, 0}},
         {"components",
          Json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {1, 6, 6}}}})}},
        obj("Input",
            Json::array({{{"type", "InputController"}}, {{"type", "InputControllerButtons"}}})),
        ui,
    });
    // Without this object the level has no GhostRun, and ghostRun and ghostBike return null.
    if (ghost) objects.push_back(obj("Ghost", Json::array({{{"type", "GhostRun"}}})));
    g.writeScene(kLevel, {{"objects", objects}});
    g.writeScene("MainMenu", {{"objects", Json::array({obj("Menu")})}});
}

// Queues the change without running a frame, so the caller decides in which frame it is seen. A
// key pressed here needs a matching call with down set to false.
void key(const char* name, bool down) {
    eng::InputEvent e;
    e.kind = down ? eng::InputEvent::Kind::KeyDown : eng::InputEvent::Kind::KeyUp;
    e.key = name;
    eng::Input::queue(e);
}

void tilt(float x) {
    eng::InputEvent e;
    e.kind = eng::InputEvent::Kind::Accel;
    e.acceleration = {x, -0.9f, 0};
    eng::Input::queue(e);
}

// Null while there is no level controller, so the sampler can call it in any frame.
eng::Object* playerBike() {
    GameController* level = GameController::Static.get();
    return level ? level->Player.get() : nullptr;
}

GhostRun* ghostRun(SessionGame& g) {
    eng::Object* o = g.find("Ghost");
    return o ? o->getComponent<GhostRun>() : nullptr;
}

// Null in two cases: the scene has no Ghost object, or its GhostRun currently has no ghost to
// show.
eng::Object* ghostBike(SessionGame& g) {
    GhostRun* run = ghostRun(g);
    return run ? run->ghost() : nullptr;
}

// Tells ride when to stop. It looks through the cards of the loaded scene, so after a reload it
// starts from the new scene's card.
bool cardScored() {
    for (GameEnd* card : eng::Object::findObjectsOfType<GameEnd>())
        if (card->hasScored()) return true;
    return false;
}

std::string logText() {
    std::string out;
    for (const auto& e : eng::Log::entries()) out += e.text + "\n";
    return out;
}

// The retry counters are static and outlive a SessionGame, so each session starts by setting them
// again. Clearing the log keeps lines of an earlier ride from satisfying a check.
void reset() {
    Oru::RetryCountLeft = 0;
    Oru::TotalRetryCount = 5;
    eng::Log::clear();
}

// Where the player's bike and the ghost are, frame by frame.
struct Ride {
    // Both lists get one entry per sample, so index f means the same frame in each. The replay
    // test depends on that when it compares the ghost of one ride with the player of another.
    std::vector<eng::Vec3> player;
    std::vector<std::optional<eng::Vec3>> ghost;  // none while there is no ghost
    int ghostFrames = 0;
};

// Rides to the finish: the throttle from `waitSeconds` on, and a lean back over the crest. Runs
// until the score card has scored, then a few frames more.
Ride ride(SessionGame& g, double waitSeconds = 0) {
    Ride r;
    auto sample = [&] {
        eng::Object* p = playerBike();
        // A frame without a player bike records the origin instead of being skipped, which keeps
        // the indexes aligned.
        r.player.push_back(p ? p->transform().position() : eng::Vec3{});
        eng::Object* gh = ghostBike(g);
        r.ghost.push_back(gh ? std::optional(gh->transform().position()) : std::nullopt);
        r.ghostFrames += gh ? 1 : 0;
    };
    // One frame is run and sampled before the start event, so index 0 is the state before the race
    // begins.
    g.frames(1);
    sample();
    OruEvents::OnGameStart.Raise(nullptr);
    // Rounds to whole frames with a minimum of 1, the first value of the loop: 0 s gives 1, 1.0 s
    // gives 60 and 1.5 s gives 90.
    const int waitFrames = std::max(1, int(waitSeconds * 60 + 0.5));
    // The cap of 60 * 30 frames ends a ride that never reaches the finish after 30 s.
    for (int f = 1; f < 60 * 30 && !cardScored(); ++f) {
        if (f == waitFrames) key("Up", true);
        // The lean begins 75 frames (1.25 s) after the throttle and lasts 20 frames. Being tied to
        // the throttle, it meets the crest at the same point whatever the wait was.
        if (f == waitFrames + 75) key("Left", true);
        if (f == waitFrames + 95) key("Left", false);
        g.frames(1);
        sample();
    }
    // Releases the throttle so that it is not still held when the same game is ridden again. The
    // three extra frames are not sampled.
    key("Up", false);
    g.frames(3);
    return r;
}

// Waits for the load count to rise rather than for a scene name, because PlayAgain loads the scene
// that is already open and the name would match at once.
bool pressAndLoad(SessionGame& g, const std::string& button) {
    const unsigned before = g.runtime().scenes().loadCount();
    OruButtonEvents::buttonUp.Raise(button);
    return g.runUntil([&] { return g.runtime().scenes().loadCount() > before; }, 3);
}

// The best run of a first try on a fresh store: its record and its ride.
struct BestRun {
    std::string record;
    Ride ride;
};
// Rides once and keeps the result, since several tests need the same record. Call it before
// creating a SessionGame of your own: the first call runs a whole session inside and resets the
// shared counters and the log.
const BestRun& firstBestRun() {
    static const BestRun best = [] {
        reset();
        SessionGame g;
        writeRideLevel(g);
        // EXPECT is needed here, as ASSERT returns without a value and cannot be used in a lambda
        // that returns a BestRun.
        EXPECT_TRUE(g.start(kLevel));
        BestRun b;
        b.ride = ride(g);
        b.record = eng::PlayerPrefs::GetString(kKey);
        return b;
    }();
    return best;
}

// ---- recording and replaying ---------------------------------------------------------------

TEST(GhostRun, ReplaysTheStoredBestRunExactlyWithoutTouchingThePlayer) {
    const BestRun& best = firstBestRun();
    ASSERT_FALSE(best.record.empty()) << "the first finish stored no run";
    EXPECT_EQ(best.ride.ghostFrames, 0);  // nothing to replay on a fresh store
    std::string why;
    auto record = GhostRecord::decode(best.record, &why);
    ASSERT_TRUE(record) << why;
    EXPECT_GT(record->steps(), 200);

    // The next try rides the same input on top of its ghost.
    reset();
    SessionGame g;
    writeRideLevel(g);
    // The record goes into the store before the level starts, as it would be after an earlier
    // visit.
    g.presetString(kKey, best.record);
    ASSERT_TRUE(g.start(kLevel));
    Ride next = ride(g);
    EXPECT_FALSE(eng::Log::contains("is dropped")) << logText();

    // Both bikes share every position of the first try, though they ride through each other.
    ASSERT_EQ(next.player.size(), best.ride.player.size());
    // The ghost has to be there for nearly the whole ride; up to 39 frames without it are allowed.
    EXPECT_GT(next.ghostFrames, int(best.ride.player.size()) - 40);
    int compared = 0;
    for (size_t f = 0; f < next.player.size(); ++f) {
        // Positions are compared exactly, with no tolerance. The same input has to give the same
        // simulation to the last bit, and a small drift would already mean that the replay is not
        // deterministic.
        ASSERT_EQ(next.player[f], best.ride.player[f]) << "player, frame " << f;
        if (next.ghost[f]) {
            ASSERT_EQ(*next.ghost[f], best.ride.player[f]) << "ghost, frame " << f;
            ++compared;
        }
    }
    EXPECT_GT(best.ride.player.back().x, 34.f);  // it did reach the finish
    // Guards the loop above, which would pass without comparing anything if the ghost were absent
    // in every frame.
    EXPECT_GT(compared, 400);
    // The same run again is no new best; the record stays as it was.
    EXPECT_EQ(eng::PlayerPrefs::GetString(kKey), best.record);
}

TEST(GhostRun, TheGhostIsTranslucentInAWorldOfItsOwnAndRidesNoGame) {
    const BestRun& best = firstBestRun();
    ASSERT_FALSE(best.record.empty());
    reset();
    SessionGame g;
    writeRideLevel(g);
    g.presetString(kKey, best.record);
    ASSERT_TRUE(g.start(kLevel));
    // The ghost and the player's bike are looked up after two frames, once the scene has begun to
    // run.
    g.frames(2);
    eng::Object* ghost = ghostBike(g);
    eng::Object* player = playerBike();
    ASSERT_NE(ghost, nullptr);
    ASSERT_NE(player, nullptr);
    EXPECT_NE(ghost->tag(), "Player");
    // Code that looks for the player by tag has to find the real bike even while the ghost is in
    // the scene.
    EXPECT_EQ(eng::Object::findWithTag("Player"), player);

    auto* ghostBody = ghost->getComponent<eng::Rigidbody>();
    auto* playerBody = player->getComponent<eng::Rigidbody>();
    ASSERT_TRUE(ghostBody && ghostBody->body() && playerBody && playerBody->body());
    // The addresses of the two physics worlds differ. Bodies in separate worlds cannot collide, so
    // the ghost cannot push the player.
    EXPECT_NE(&ghostBody->body()->world(), &playerBody->body()->world());

    int renderers = 0;
    for (auto* r : ghost->getComponentsInChildren<eng::MeshRenderer>(true))
        for (const auto& m : r->sharedMaterials()) {
            ASSERT_TRUE(m);
            EXPECT_TRUE(m->isTransparent());
            EXPECT_NEAR(m->color().a, 0.35f, 1e-6);
            ++renderers;
        }
    // Makes sure that the loop looked at some material at all.
    EXPECT_GT(renderers, 0);
    // The player's materials stay opaque. This would fail if the ghost's transparency were set on
    // materials that both bikes share.
    for (auto* r : player->getComponentsInChildren<eng::MeshRenderer>(true))
        for (const auto& m : r->sharedMaterials()) EXPECT_FALSE(m && m->isTransparent());

    // The ghost crossing the finish completes nothing; the player still has to.
    Ride r = ride(g, 100);  // the player never rides
    // A wait of 100 s is 6000 frames, beyond the 1800 that ride allows, so the throttle is not
    // pressed and the bike stays near its start while the ghost rides off.
    EXPECT_LT(playerBike()->transform().position().x, 1.f);
    EXPECT_FALSE(eng::Log::contains("GhostRun: the best run of"));
    EXPECT_FALSE(g.active("UI/Complete"));
    // The furthest point is taken over all frames, so the check does not depend on where the ghost
    // is, or whether it still exists, at the end.
    float furthest = 0;
    for (const auto& p : r.ghost)
        if (p) furthest = std::max(furthest, p->x);
    EXPECT_GT(furthest, 34.f);
}

TEST(GhostRun, ABetterFinishReplacesTheRecordAWorseOneDoesNot) {
    reset();
    SessionGame g;
    writeRideLevel(g);
    ASSERT_TRUE(g.start(kLevel));
    // The first run waits a second before the throttle, which leaves room for a faster one later.
    ride(g, 1.0);
    const std::string slow = eng::PlayerPrefs::GetString(kKey);
    ASSERT_FALSE(slow.empty());

    // Replays inside the same SessionGame, so the stored record and the score of the first run are
    // carried over.
    ASSERT_TRUE(pressAndLoad(g, "PlayAgain"));
    Ride faster = ride(g, 0);
    EXPECT_GT(faster.ghostFrames, 0);  // the slower run rode beside
    const std::string fast = eng::PlayerPrefs::GetString(kKey);
    ASSERT_FALSE(fast.empty());
    EXPECT_NE(fast, slow);
    // The fast run opens the throttle at frame 1 instead of 60, so it reaches the finish in fewer
    // physics steps.
    EXPECT_LT(GhostRecord::decode(fast, nullptr)->steps(),
              GhostRecord::decode(slow, nullptr)->steps());

    ASSERT_TRUE(pressAndLoad(g, "PlayAgain"));
    // Waiting 1.5 s makes this run slower than the stored one, and the record must come through
    // unchanged, character for character.
    Ride slower = ride(g, 1.5);
    EXPECT_GT(slower.ghostFrames, 0);
    EXPECT_EQ(eng::PlayerPrefs::GetString(kKey), fast);
    EXPECT_FALSE(eng::Log::contains("is dropped")) << logText();
}

TEST(GhostRun, ANewBestWithARespawnDropsTheSlowerRecord) {
    reset();
    SessionGame g;
    writeRideLevel(g);
    ASSERT_TRUE(g.start(kLevel));
    ride(g, 1.0);
    ASSERT_FALSE(eng::PlayerPrefs::GetString(kKey).empty());

    ASSERT_TRUE(pressAndLoad(g, "PlayAgain"));
    g.frames(1);
    // Raised before ride sends the start event, so the run counts as one with a respawn from its
    // beginning.
    OruEvents::OnPlayerRespawn.Raise(nullptr);
    ride(g, 0);
    // The run is faster than the stored one but cannot be replayed. The old record goes as well,
    // because it no longer belongs to the best time.
    EXPECT_FALSE(eng::PlayerPrefs::HasKey(kKey));
    EXPECT_TRUE(eng::Log::contains("had a respawn and cannot be ridden again"));
}

// ---- records that do not fit ---------------------------------------------------------------

std::string edited(const std::string& text, const std::function<void(GhostRecord&)>& edit) {
    // Decodes, changes and encodes again, so the checksum fits the changed content. The record
    // then gets past the checksum and reaches the check that the case is about.
    auto r = GhostRecord::decode(text, nullptr);
    EXPECT_TRUE(r);
    // EXPECT does not leave the function, so this return keeps an empty optional from being
    // dereferenced.
    if (!r) return text;
    edit(*r);
    return r->encode();
}

TEST(GhostRun, RefusesRecordsThatDoNotFitWithALogLine) {
    const BestRun& best = firstBestRun();
    ASSERT_FALSE(best.record.empty());
    std::string flipped = best.record;
    // The searched text is 9 characters long, so adding 20 lands 11 characters into the input
    // data. Swapping A and B always changes that character, and the checksum is left as it was.
    const size_t at = flipped.find("\"input\":\"") + 20;
    flipped[at] = flipped[at] == 'A' ? 'B' : 'A';
    std::string otherFormat = best.record;
    // The searched text is 10 characters long, quotes included, and is replaced by one of the same
    // length.
    otherFormat.replace(otherFormat.find("\"format\":1"), 10, "\"format\":7");

    const struct {
        const char* what;
        std::string text;
        const char* why;
        // Half a second is enough for faults that show in the record itself. The last case needs 3
        // s: track samples are 25 steps apart, so track[4] is taken before step 100, which is the
        // 2.00 s named in its message, and the 0.5 added to y is the 0.500 m.
        double seconds;  // how long to ride
    } cases[] = {
        {"garbage", "{{ not a record", "it is not a record", 0.5},
        {"damaged", flipped, "its checksum does not match", 0.5},
        {"too large", std::string(GhostRecord::kMaxTextBytes + 1, ' '),
         "it is larger than any record", 0.5},
        {"other format", otherFormat, "it has format 7, not 1", 0.5},
        {"other game version", edited(best.record, [](GhostRecord& r) { r.game = "0.9-old"; }),
         "it was ridden on game version \"0.9-old\"", 0.5},
        {"other level", edited(best.record, [](GhostRecord& r) { r.level = "0123456789abcdef"; }),
         "it was ridden on another version of the level", 0.5},
        {"rides otherwise", edited(best.record, [](GhostRecord& r) { r.track[4].y += 0.5f; }),
         "it no longer rides the same (0.500 m from the recorded run after 2.00 s)", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new session with a cleared log, so a line from the case before cannot
        // make it pass.
        reset();
        SessionGame g;
        writeRideLevel(g);
        g.presetString(kKey, c.text);
        ASSERT_TRUE(g.start(kLevel));
        g.frames(1);
        OruEvents::OnGameStart.Raise(nullptr);
        key("Up", true);
        g.seconds(c.seconds);
        key("Up", false);
        EXPECT_TRUE(eng::Log::contains(std::string("GhostRun: the stored run of ") + kLevel +
                                       " is dropped: " + c.why))
            << logText();
        // A refused record is also deleted from the store, so it is not tried again at the next
        // visit.
        EXPECT_FALSE(eng::PlayerPrefs::HasKey(kKey));
        g.frames(1);
        EXPECT_EQ(ghostBike(g), nullptr);
        // Looks for the bike by name too, in case the object stayed in the scene after GhostRun
        // let go of it.
        EXPECT_EQ(g.find("GhostBike"), nullptr);
    }
}

// A record of another bike is sound, just not for this ride. It stays in the store for when that
// bike is used again, while the records in the test above are removed.
TEST(GhostRun, ARecordOfAnotherBikeIsKeptButNotShown) {
    const BestRun& best = firstBestRun();
    ASSERT_FALSE(best.record.empty());
    const std::string other =
        edited(best.record, [](GhostRecord& r) { r.bike = "fedcba9876543210"; });
    reset();
    SessionGame g;
    writeRideLevel(g);
    g.presetString(kKey, other);
    ASSERT_TRUE(g.start(kLevel));
    g.frames(10);
    EXPECT_EQ(ghostBike(g), nullptr);
    EXPECT_TRUE(eng::Log::contains("was ridden with another bike or upgrades; no ghost this time"));
    EXPECT_EQ(eng::PlayerPrefs::GetString(kKey), other);
}

TEST(GhostRecord, DecodesWhatItEncodesAndRefusesDamagedData) {
    GhostRecord r;
    r.game = "1.2";
    r.level = ghostHash("level");
    r.bike = ghostHash("bike");
    r.raceTime = 12.34f;
    // Covers a mix of steps: drive alternates, lean runs through -1, 0 and 1, and throttle stays
    // at -1.
    for (int i = 0; i < 51; ++i) r.input.push_back(GhostRecord::pack(i % 2, i % 3 - 1, -1));
    for (size_t i = 0; i < GhostRecord::samplesFor(51); ++i) r.track.push_back({i * 0.5f, -1.f});
    ASSERT_EQ(r.track.size(), 4u);  // before steps 0, 25, 50, and after the last
    const std::string text = r.encode();
    std::string why;
    auto back = GhostRecord::decode(text, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->input, r.input);
    EXPECT_EQ(back->track, r.track);
    EXPECT_EQ(back->raceTime, r.raceTime);
    // Encoding the decoded record gives the same text, so nothing is lost or reordered on the way.
    EXPECT_EQ(back->encode(), text);

    bool drive;
    float lean, throttle;
    // Step 4 was packed from 4 % 2 = 0 and 4 % 3 - 1 = 0, which gives no drive, no lean and a
    // throttle of -1.
    GhostRecord::unpack(r.input[4], drive, lean, throttle);
    EXPECT_EQ(drive, false);
    EXPECT_EQ(lean, 0.f);
    EXPECT_EQ(throttle, -1.f);

    GhostRecord wrongLength = r;
    // 51 steps need 4 track samples, and this leaves 3. The checksum is computed over the
    // shortened data, so the length check is the one that answers.
    wrongLength.track.pop_back();
    EXPECT_FALSE(GhostRecord::decode(wrongLength.encode(), &why));
    EXPECT_EQ(why, "its data does not fit its length");
    GhostRecord badStep = r;
    badStep.input[3] = 0xff;
    EXPECT_FALSE(GhostRecord::decode(badStep.encode(), &why));
    EXPECT_EQ(why, "its input is damaged");
    GhostRecord empty = r;
    // Input and track are both emptied so that they still agree with each other; it is the length
    // of 0 that is refused.
    empty.input.clear();
    empty.track.clear();
    EXPECT_FALSE(GhostRecord::decode(empty.encode(), &why));
    EXPECT_EQ(why, "its length is out of range");
    EXPECT_FALSE(GhostRecord::decode(R"({"format":1,"check":"00"})", &why));
    EXPECT_EQ(why, "its checksum does not match");
    // Deep nesting is refused before it is parsed (freeing it would overflow the stack).
    const std::string deep =
        R"({"format":1,"game":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_FALSE(GhostRecord::decode(deep, &why));
    EXPECT_EQ(why, "it is not a record");
}

// ---- control mode --------------------------------------------------------------------------

TEST(ControlMode, TiltLeansFromTheAccelerometerTouchIgnoresIt) {
    // Values outside 0 and 1 go to the nearer of the two: 5 becomes 1 (touch) and -2 becomes 0
    // (tilt), each with a log line. With nothing stored, touch is used.
    const struct {
        int stored;  // -100: nothing stored
        bool tilt;
        const char* logged;
    } cases[] = {
        {-100, false, nullptr},
        {1, false, nullptr},
        {0, true, nullptr},
        {5, false, "Stored Controller 5 is neither 0 (tilt) nor 1 (touch); touch is used"},
        {-2, true, "Stored Controller -2 is neither 0 (tilt) nor 1 (touch); tilt is used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        reset();
        SessionGame g;
        writeRideLevel(g, false);
        if (c.stored != -100) g.preset("Controller", c.stored);
        ASSERT_TRUE(g.start(kLevel));
        g.frames(1);
        OruEvents::OnGameStart.Raise(nullptr);
        g.seconds(1);  // standing on both wheels
        if (c.logged) EXPECT_TRUE(eng::Log::contains(c.logged)) << logText();
        // The lean buttons belong to touch alone and are hidden in tilt mode, while Accelerate is
        // shown in both.
        EXPECT_EQ(g.active("UI/Controls/LeanForward"), !c.tilt);
        EXPECT_EQ(g.active("UI/Controls/LeanBack"), !c.tilt);
        EXPECT_TRUE(g.active("UI/Controls/Accelerate"));

        auto* in = eng::Object::findObjectOfType<InputController>();
        auto* bike = playerBike()->getComponent<bikeController>();
        ASSERT_TRUE(in && bike);
        // The lean is a step, not a proportion: 0.5 and -0.6 give a full 1 and -1, while 0.1
        // either way counts as level.
        const struct {
            float x;
            float lean;
        } tilts[] = {{0.5f, 1}, {0.1f, 0}, {-0.1f, 0}, {-0.6f, -1}};
        for (auto t : tilts) {
            tilt(t.x);
            g.frames(5);  // read, published, then ridden at the next physics step
            // In touch mode every tilt has to read as 0, so the same four tilts are sent in both
            // modes.
            const float want = c.tilt ? t.lean : 0.f;
            EXPECT_EQ(in->horizontalAxis, want) << t.x;
            EXPECT_EQ(bike->horizontal, want) << t.x;  // what the bike's last step rode
        }
        // A held lean key wins over the tilt.
        tilt(0.5f);
        // The key asks for -1 while the tilt of 0.5 asks for 1, so the result shows which of the
        // two wins.
        key("Left", true);
        g.frames(3);
        EXPECT_EQ(in->horizontalAxis, -1.f);
        key("Left", false);
        g.frames(3);
        // No new tilt is sent after the release. In tilt mode the last reading of 0.5 takes over
        // again and gives 1.
        EXPECT_EQ(in->horizontalAxis, c.tilt ? 1.f : 0.f);
    }
}

}  // namespace
}  // namespace game::testing
