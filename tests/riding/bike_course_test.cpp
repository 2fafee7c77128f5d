// The test course end to end through the headless runner: the up arrow held from the first
// second, as a player would ride it, with the course's own tutorial starting the game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_runtime.h"
#include "app/headless_runner.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "framework/oru.h"
#include "framework/oru_events.h"
#include "riding/bike_controller.h"
#include "tests/engine/store/temp_dir.h"

namespace fs = std::filesystem;

namespace game::testing {
namespace {

// No key-up event follows, so the throttle stays held through the crash, the respawn and the
// finish.
const char* kRide = "1 key down Up\n";

// A fresh folder for the store, removed at the end; the log is cleared too, since it outlives a
// runtime.
struct Scratch {
    Scratch() { eng::Log::clear(); }
    tbtest::TempDir dir;
    fs::path path() const { return dir.str(); }
};

// Content comes from the source tree while saved data goes to the caller's folder, so a run starts
// without earlier progress. The second test adds its script, dump file and duration on top of
// these options.
Options courseOptions(const fs::path& data) {
    Options o;
    o.mode = Options::Mode::Headless;
    o.contentDir = TB_SOURCE_DIR "/content";
    o.dataDir = data.string();
    o.scene = "TestCourse";
    o.quiet = true;
    return o;
}

// Member order matters: data is initialised from scratch, and the runner is built on rt, so both
// sources must be declared first.
struct CourseRun {
    Scratch scratch;
    fs::path data = scratch.path();
    GameRuntime rt;
    std::unique_ptr<HeadlessRunner> runner;
    bool ok = false;

    explicit CourseRun(const std::string& script) {
        // The events are static and outlive a runtime, so whatever an earlier test left in them is
        // dropped before the start can raise or hook anything.
        OruEvents::Reset();
        std::string err;
        // A constructor cannot use the ASSERT macros, so the result is kept in ok and each test
        // using this type must assert it before touching the scene.
        ok = rt.start(courseOptions(data), &err);
        EXPECT_TRUE(ok) << err;
        runner = std::make_unique<HeadlessRunner>(rt);
        std::string perr;
        auto events = parseScript(script, "ride.txt", &perr);
        EXPECT_TRUE(events) << perr;
        if (events) runner->setScript(*events);
    }
    // The reverse of the setup: the runner goes before the runtime it refers to, and the folder is
    // deleted last, once the runtime has shut down.
    ~CourseRun() {
        runner.reset();
        rt.shutdown();
        OruEvents::Reset();
        fs::remove_all(data);
    }
    bikeController* bike() const { return eng::Object::findObjectOfType<bikeController>(); }
    eng::Object* find(const std::string& path) const { return eng::Object::find(path); }
};

// The log lines written since the last call.
struct LogCursor {
    // Index of the first entry not yet returned. It starts at 0, so the first call also delivers
    // the lines written during startup. The log must not be cleared between calls, or new entries
    // below this index would be skipped.
    size_t next = 0;
    std::vector<std::string> fresh() {
        std::vector<std::string> lines;
        const auto& entries = eng::Log::entries();
        for (; next < entries.size(); ++next) lines.push_back(entries[next].text);
        return lines;
    }
};

// Matches whole lines, so "Hit" does not match a longer line that merely contains it.
bool has(const std::vector<std::string>& lines, const char* text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

float distanceToBike(const bikeController& b, const eng::Transform& bone) {
    return eng::Vec3::distance(bone.position(), b.transform().position());
}

TEST(BikeCourse, FullThrottleCrashesOnceRespawnsAndFinishesInThePlane) {
    CourseRun run(kRide);
    ASSERT_TRUE(run.ok);
    bikeController* b = run.bike();
    ASSERT_NE(b, nullptr);
    eng::Transform& bt = b->transform();
    // This and the other transforms are held for the whole run, so a respawn has to move the
    // existing bike and rag doll, not replace them.
    const eng::Transform& respawn = run.find("CheckPoint1/RespawnPoint")->transform();
    const eng::Transform* pelvis = b->RagdollObject->transform().find("Pelvis");
    ASSERT_NE(pelvis, nullptr);
    const float finishX = run.find("LevelComplete")->transform().position().x;

    LogCursor log;
    // A time of -1 means "not seen yet"; the checks below test for a negative value to catch the
    // first occurrence and to report a second one.
    double startedAt = -1, hitAt = -1, respawnedAt = -1, finishAt = -1, disabledAt = -1;
    float farthestThrow = 0, farthestX = bt.position().x;
    int frames = 0;
    // Called once per frame. It turns the log and the bike's state into the timestamps that are
    // compared after the run.
    auto frame = [&] {
        ++frames;
        const double now = eng::Time::timeAsDouble();
        // Compared exactly, without a tolerance: even a tiny sideways drift counts as leaving the
        // plane.
        EXPECT_EQ(bt.position().z, 0.f) << "at " << now << " s";
        if (startedAt < 0 && b->playerState == PlayerStates::Alive) startedAt = now;
        farthestX = std::max(farthestX, bt.position().x);
        const std::vector<std::string> lines = log.fresh();
        if (has(lines, "Hit")) {
            EXPECT_LT(hitAt, 0) << "a second obstacle crash";
            hitAt = now;
            EXPECT_TRUE(b->RagdollObject->activeInHierarchy());
            EXPECT_FALSE(b->PlayerObject->activeInHierarchy());
        }
        if (hitAt >= 0 && respawnedAt < 0) {
            // The counter serves as the respawn signal: it stays 0 while the rider lies loose and
            // reads 1 once the bike is back.
            if (Oru::RetryCountLeft == 0) {
                // Between the crash and the respawn the rider is a loose rag doll.
                EXPECT_TRUE(b->RagdollObject->activeInHierarchy());
                farthestThrow = std::max(farthestThrow, distanceToBike(*b, *pelvis));
            } else {
                // The frame the bike came back: upright at the respawn point, at rest, seated.
                respawnedAt = now;
                EXPECT_NEAR(bt.position().x, respawn.position().x, 1e-4);
                EXPECT_NEAR(bt.position().y, respawn.position().y, 1e-4);
                // A dot product above 0.9999 allows a tilt of about 0.8 degrees. The next check
                // does the same for the heading, which must point along +x, the direction of the
                // course.
                EXPECT_GT(eng::Vec3::dot(bt.up(), eng::Vec3::up()), 0.9999f);
                EXPECT_GT(eng::Vec3::dot(bt.forward(), eng::Vec3::right()), 0.9999f);
                EXPECT_EQ(b->getComponent<eng::Rigidbody>()->velocity().magnitude(), 0.f);
                EXPECT_TRUE(b->PlayerObject->activeInHierarchy());
                EXPECT_FALSE(b->RagdollObject->activeInHierarchy());
            }
        }
        if (has(lines, "LevelComplete")) {
            EXPECT_LT(finishAt, 0) << "a second finish";
            finishAt = now;
        }
        if (disabledAt < 0 && !b->enabled()) disabledAt = now;
        // The two extra seconds after the bike is disabled leave room for a late second crash or
        // finish to show up in the log.
        return disabledAt >= 0 && now > disabledAt + 2;
    };
    // At most 4200 frames, or 70 s at 60 frames a second. A finish just under the 60 s limit still
    // fits: 4 s until the disable and 2 s of watching end at about 66 s.
    run.runner->run(60 * 70, 60, frame);

    EXPECT_LE(startedAt, 1.0 / 60 + 1e-9) << "the tutorial starts the game at the first frame";
    ASSERT_GT(hitAt, 0) << "never reached the obstacle";
    EXPECT_GT(farthestThrow, 2.f) << "the rider stayed with the bike";
    ASSERT_GT(respawnedAt, 0);
    // Times are sampled once per frame, so a 3 s delay may be seen up to one frame off; the small
    // extra term absorbs rounding.
    EXPECT_NEAR(respawnedAt - hitAt, 3.0, 1.0 / 60 + 1e-6);
    ASSERT_GT(finishAt, 0) << "got no farther than x = " << farthestX;
    EXPECT_LT(finishAt, 60.0);
    EXPECT_NEAR(disabledAt, finishAt + 4, 1.0 / 60 + 1e-6);  // OnGameComplete disabled the bike
    EXPECT_EQ(Oru::RetryCountLeft, 1);  // the obstacle cost one respawn, no more
    EXPECT_GT(farthestX, finishX);
}

// The same ride from the command line's point of view: the state dump after 60 s.
TEST(BikeCourse, DumpAfterAMinuteShowsTheFinishedBikeInThePlane) {
    Scratch scratch;
    const fs::path data = scratch.path();
    const fs::path script = data / "ride.txt", dump = data / "d.json";
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the run reads it.
    std::ofstream(script) << kRide;
    OruEvents::Reset();
    // The store gets its own subfolder, apart from the script and the dump.
    Options o = courseOptions(data / "store");
    o.scriptFile = script.string();
    o.dumpFile = dump.string();
    // The disable follows the finish by 4 s, so the check on "disabled" below also requires a
    // finish by about 56 s.
    o.seconds = 60;
    ASSERT_EQ(runHeadless(o), 0);
    OruEvents::Reset();

    nlohmann::json d = nlohmann::json::parse(std::ifstream(dump));
    fs::remove_all(data);
    EXPECT_EQ(d["scene"], "TestCourse");
    // Points into d, which must stay alive and unchanged while the pointer is used.
    const nlohmann::json* bike = nullptr;
    for (const auto& obj : d["objects"])
        if (obj["path"] == "Bike") bike = &obj;
    ASSERT_NE(bike, nullptr);
    EXPECT_EQ((*bike)["position"][2].get<float>(), 0.f);
    EXPECT_GT((*bike)["position"][0].get<float>(), 150.f);
    // The whole list is compared, so a further disabled component on the bike would fail too.
    EXPECT_EQ((*bike)["disabled"], nlohmann::json::array({"bikeController"}));  // by OnGameComplete
    std::vector<std::string> lines;
    for (const auto& e : d["log"]) lines.push_back(e["text"]);
    auto count = [&](const char* t) { return std::count(lines.begin(), lines.end(), t); };
    EXPECT_EQ(count("Hit"), 1);
    // One line for the whole ride: coming back at this checkpoint after the crash must not log it
    // again.
    EXPECT_EQ(count("CheckPoint1"), 1);
    EXPECT_EQ(count("LevelComplete"), 1);
    EXPECT_EQ(count("FallZone"), 0);
}

}  // namespace
}  // namespace game::testing
