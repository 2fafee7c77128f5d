// The thirty levels of "GamePlay": each is what the level generator makes of its course, holds
// what the level session and the bike look for, and is finished by its recorded ride replayed
// headless in a fresh store. Also the generator's handling of bad courses and the ride finder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/level_gen.h"
#include "app/level_pilot.h"
#include "app/level_ride.h"
#include "app/verify_levels.h"

namespace fs = std::filesystem;

namespace levels {
namespace {

const std::string kContent = TB_SOURCE_DIR "/content";
constexpr int kLevels = 30;

OJson readJson(const std::string& path) {
    std::ifstream in(path);
    return OJson::parse(in, nullptr, true, true);
}

std::vector<LevelDesc> courses() {
    std::vector<LevelDesc> d;
    std::string err;
    EXPECT_TRUE(readCourses(kContent + "/levels/courses.json", &d, &err)) << err;
    return d;
}

bool hasComponent(const OJson& o, const std::string& type, OJson* found = nullptr) {
    for (const auto& c : o.value("components", OJson::array()))
        if (c.value("type", "") == type) {
            if (found) *found = c;
            return true;
        }
    return false;
}

void eachObject(const OJson& o, const std::string& path,
                const std::function<void(const OJson&, const std::string&)>& f) {
    f(o, path);
    for (const auto& c : o.value("children", OJson::array()))
        eachObject(c, path + "/" + c.value("name", ""), f);
}

std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- every shipped level -------------------------------------------------------------------

class ShippedLevel : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevel, FinishesWithItsRecordedRideWithoutACrash) {
    LevelCheck c = checkLevel(kContent, GetParam());
    EXPECT_TRUE(c.finished) << describe(c);
    EXPECT_EQ(c.crashes, 0) << describe(c);
    EXPECT_GT(c.seconds, 0) << describe(c);
}

TEST_P(ShippedLevel, HoldsWhatTheSessionAndTheBikeLookFor) {
    const std::string name = levelName(GetParam());
    OJson root = readJson(kContent + "/templates/levels/" + name + ".json");
    ASSERT_EQ(root.value("name", ""), name);
    EXPECT_TRUE(hasComponent(root, "LevelObject"));
    OJson lives;
    ASSERT_TRUE(hasComponent(root, "LivesAder", &lives));
    EXPECT_GE(lives.value("Lives", 0), 1);

    int starts = 0, checkpoints = 0, obstacles = 0, falls = 0, finishes = 0;
    eachObject(root, name, [&](const OJson& o, const std::string& path) {
        const std::string n = o.value("name", ""), tag = o.value("tag", "");
        OJson box;
        const bool trigger = hasComponent(o, "BoxCollider", &box) && box.value("isTrigger", false);
        if (tag == "StartSpawnPoint") ++starts;
        if (tag.find("Obstacle") != std::string::npos) {
            ++obstacles;
            EXPECT_TRUE(hasComponent(o, "BoxCollider") && !trigger)
                << path << ": an obstacle is solid";
        }
        if (tag.find("Fall") != std::string::npos) {
            ++falls;
            EXPECT_TRUE(trigger) << path << ": a fall zone is a trigger";
        }
        if (n.find("CheckPoint") != std::string::npos) {
            ++checkpoints;
            EXPECT_TRUE(trigger) << path;
            const OJson& kids = o.at("children");
            ASSERT_FALSE(kids.empty()) << path;
            EXPECT_EQ(kids[0].value("name", ""), "RespawnPoint")
                << path << ": the respawn point comes first";
            bool signal = false;
            for (const auto& k : kids) {
                if (k.value("name", "") != "Signal") continue;
                signal = true;
                OJson s;
                ASSERT_TRUE(hasComponent(k, "Signal", &s)) << path;
                EXPECT_EQ(s.value("RedC", ""), path + "/Signal/Red");
                EXPECT_EQ(s.value("GreenC", ""), path + "/Signal/Green");
                ASSERT_EQ(k.at("children").size(), 2u);
                EXPECT_TRUE(k["children"][0].value("active", true));   // red until reached
                EXPECT_FALSE(k["children"][1].value("active", true));  // green after
            }
            EXPECT_TRUE(signal) << path << ": no signal";
        }
        if (n.find("LevelComplete") != std::string::npos) {
            ++finishes;
            EXPECT_TRUE(trigger) << path;
            ASSERT_FALSE(o.value("children", OJson::array()).empty());
            EXPECT_FALSE(o["children"][0].value("active", true))
                << path << ": the flag shows at the finish";
        }
    });
    EXPECT_EQ(starts, 1);
    EXPECT_GE(checkpoints, 1);
    EXPECT_GE(obstacles, 1);
    EXPECT_GE(falls, 1);
    EXPECT_EQ(finishes, 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::Range(1, kLevels + 1));

// ---- the set -------------------------------------------------------------------------------

TEST(Levels, ThirtyInThreeAreasOfTenEachTheGeneratorsOutput) {
    EXPECT_EQ(levelCount(kContent), kLevels);
    auto descs = courses();
    ASSERT_EQ(int(descs.size()), kLevels);
    for (const auto& d : descs) {
        const char* area = d.number <= 10 ? "meadow" : d.number <= 20 ? "forest" : "sea";
        EXPECT_EQ(d.area, area) << "level " << d.number;
        EXPECT_FALSE(d.briefing.empty()) << "level " << d.number;
        OJson level;
        std::string err;
        ASSERT_TRUE(buildLevel(d, &level, nullptr, &err)) << err;
        // A level edited by hand, or a course changed without generating again, shows here.
        std::string file =
            contents(kContent + "/templates/levels/" + levelName(d.number) + ".json");
        auto body = file.find("\n{");
        ASSERT_NE(body, std::string::npos);
        EXPECT_EQ(file.substr(body + 1), formatJson(level))
            << levelName(d.number) << " is not what `trialbike make-levels` makes of its course";
    }
}

// Holding the throttle is enough for the first ride; the last course of each area needs lean
// and throttle control as well.
TEST(Levels, ThrottleAloneFinishesTheFirstLevelButNotTheLastOfAnArea) {
    struct Case {
        int level;
        bool finishes;
    };
    std::string err;
    auto script = parseScript("0 key down Up\n", "held", &err);
    ASSERT_TRUE(script) << err;
    for (Case c : {Case{1, true}, Case{10, false}, Case{20, false}, Case{30, false}}) {
        RideSetup setup;
        setup.contentDir = kContent;
        setup.level = c.level;
        setup.scene = sceneFor(kContent, c.level);
        setup.maxSeconds = 90;
        RideResult r = ride(setup, *script, {}, nullptr);
        EXPECT_EQ(r.finished, c.finishes) << "level " << c.level;
        if (c.level == 1) {
            EXPECT_EQ(r.crashes, 0);
            EXPECT_LT(r.finishTime + 4, 60.0) << "level 1 takes a minute or more";
        }
    }
}

// ---- the generator -------------------------------------------------------------------------

TEST(LevelGenerator, RejectsMalformedCourses) {
    struct Case {
        std::vector<std::string> course;
        const char* error;
    };
    const Case cases[] = {
        {{"flat 10"}, "the course has no finish"},
        {{"jump 10", "finish"}, "unknown course piece 'jump'"},
        {{"flat", "finish"}, "wrong number of values"},
        {{"flat ten", "finish"}, "'ten' is not a number"},
        {{"flat -3", "finish"}, "the length must be more than 0"},
        {{"flat 10", "obstacle cow", "finish"}, "unknown obstacle"},
        {{"flat 10", "finish", "flat 10"}, "comes after the finish"},
        {{"flat 10", "beam 0.5", "finish"}, "the beam must hang 1 m or higher"},
    };
    for (const auto& c : cases) {
        LevelDesc d;
        d.area = "meadow";
        d.course = c.course;
        OJson level;
        std::string err;
        EXPECT_FALSE(buildLevel(d, &level, nullptr, &err)) << c.error;
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
}

TEST(LevelGenerator, CourseInfoFollowsThePieces) {
    LevelDesc d;
    d.area = "forest";
    d.course = {"flat 20", "checkpoint",   "step 2 1", "flat 10", "gap 5 -1",
                "flat 5",  "obstacle log", "flat 10",  "finish"};
    OJson level;
    CourseInfo info;
    std::string err;
    ASSERT_TRUE(buildLevel(d, &level, &info, &err)) << err;
    EXPECT_DOUBLE_EQ(info.finishX, 51);
    ASSERT_EQ(info.checkpoints.size(), 1u);
    EXPECT_DOUBLE_EQ(info.checkpoints[0], 20);
    ASSERT_EQ(info.gaps.size(), 1u);
    EXPECT_DOUBLE_EQ(info.gaps[0].first, 31);
    EXPECT_DOUBLE_EQ(info.gaps[0].second, 36);
    EXPECT_DOUBLE_EQ(info.groundY(10), 0);
    EXPECT_DOUBLE_EQ(info.groundY(20.5), 1);  // half way up the step
    EXPECT_DOUBLE_EQ(info.groundY(25), 2);
    EXPECT_DOUBLE_EQ(info.groundY(40), 1);  // landed 1 m lower
    ASSERT_EQ(info.obstacles.size(), 1u);
    EXPECT_DOUBLE_EQ(info.obstacles[0].x0, 40.75);
    EXPECT_DOUBLE_EQ(info.obstacles[0].top, 1.5);
}

// A bike crossing the line flat out must not reach a wall before the level-complete panel.
TEST(Levels, EveryCourseRunsOutLevelForFourSecondsAtTopSpeedAfterTheFinish) {
    for (const auto& d : courses()) {
        OJson level;
        CourseInfo info;
        std::string err;
        ASSERT_TRUE(buildLevel(d, &level, &info, &err)) << err;
        const double y = info.groundY(info.finishX);
        for (double dx = 0; dx <= 4 * 12 + 10; dx += 0.5)
            ASSERT_DOUBLE_EQ(info.groundY(info.finishX + dx), y)
                << levelName(d.number) << ": the ground changes " << dx << " m after the finish";
    }
}

// A hung beam knocks off every rider who reaches it, not just the first: it is a fall trigger
// at its height, with posts that stand on the ground.
TEST(LevelGenerator, ABeamIsAFallTriggerHungAboveTheGround) {
    LevelDesc d;
    d.area = "meadow";
    d.course = {"flat 20", "slope 10 2", "flat 5", "beam 2.5", "flat 10", "finish"};
    OJson level;
    std::string err;
    ASSERT_TRUE(buildLevel(d, &level, nullptr, &err)) << err;
    int beams = 0;
    eachObject(level, "", [&](const OJson& o, const std::string&) {
        if (o.value("name", "").rfind("Beam", 0) != 0) return;
        ++beams;
        EXPECT_EQ(o.value("tag", ""), "Fall");
        OJson box;
        ASSERT_TRUE(hasComponent(o, "BoxCollider", &box));
        EXPECT_TRUE(box.value("isTrigger", false));
        const double x = o["position"][0], y = o["position"][1], h = box["size"][1];
        EXPECT_DOUBLE_EQ(x, 35);
        EXPECT_NEAR(y - h / 2, 2 + 2.5, 1e-3);  // its underside, above the ground at 2 m
        for (const auto& post : o.at("children")) {
            if (post.value("name", "").rfind("Post", 0) != 0) continue;
            OJson size = post["components"][0]["size"];
            double bottom = y + double(post["position"][1]) - double(size[1]) / 2;
            EXPECT_NEAR(bottom, 2, 1e-3) << "a post stands on the ground";
        }
    });
    EXPECT_EQ(beams, 1);
}

// ---- the ride finder -----------------------------------------------------------------------

// A copy of the content whose first level is a short course of our own.
class SmallCourse : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "trialbike-levels-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        content_ = dir_ + "/content";
        fs::copy(kContent, content_, fs::copy_options::recursive);
        LevelDesc d;
        d.area = "meadow";
        d.course = {"flat 36", "ramp 8 1.5", "gap 5", "flat 12", "finish"};
        OJson level;
        std::string err;
        ASSERT_TRUE(buildLevel(d, &level, &course_, &err)) << err;
        std::ofstream(content_ + "/templates/levels/Level01.json") << formatJson(level);
    }
    void TearDown() override { fs::remove_all(dir_); }
    RideSetup setup() const {
        RideSetup s;
        s.contentDir = content_;
        s.level = 1;
        s.scene = "";  // the level, the bike and the riding pieces only
        s.maxSeconds = 30;
        return s;
    }
    std::string dir_, content_;
    CourseInfo course_;
};

TEST_F(SmallCourse, TheRideFinderRecordsKeysThatFinishOnTheirOwn) {
    SearchReport report;
    auto keys = findRide(setup(), course_, 40, &report, true);
    ASSERT_TRUE(keys) << "best x " << report.bestX;
    EXPECT_GT(report.finishTime, 0);
    // Written as a script and read back, the keys still finish.
    std::string err;
    auto script = parseScript(scriptText(*keys, report.header), "ride", &err);
    ASSERT_TRUE(script) << err;
    RideResult r = ride(setup(), *script, {}, nullptr);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.crashes, 0);
    EXPECT_DOUBLE_EQ(r.finishTime, report.finishTime);
}

// Releasing a key in the frame its opposite is pressed would leave the axis at rest, so a change
// of direction lets go first and presses a frame later.
TEST_F(SmallCourse, AChangeOfDirectionReleasesTheKeyAFrameBeforePressingTheOther) {
    Pilot flip = [](const BikeState& s) { return Control{s.time < 1.0 ? 1 : -1, 0}; };
    std::vector<ScriptEvent> keys;
    RideSetup s = setup();
    s.maxSeconds = 1.5;
    ride(s, {}, flip, &keys);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].kind, ScriptEvent::Kind::KeyDown);
    EXPECT_EQ(keys[0].name, "Up");
    EXPECT_EQ(keys[1].kind, ScriptEvent::Kind::KeyUp);
    EXPECT_EQ(keys[1].name, "Up");
    EXPECT_EQ(keys[2].kind, ScriptEvent::Kind::KeyDown);
    EXPECT_EQ(keys[2].name, "Down");
    EXPECT_NEAR(keys[2].time - keys[1].time, 1.0 / 60, 1e-6);
}

// ---- trivial inputs ------------------------------------------------------------------------

// A constant input that finishes a level is fine early on and a fault from level 5; a bike left
// upended with no crash is a fault anywhere.
TEST_F(SmallCourse, TrivialInputsAreJudgedByTheLevelTheyRide) {
    struct Case {
        std::vector<std::string> course;
        const char* input;
        bool finishes;
        bool deadEnd;
    };
    const Case cases[] = {
        // the course of the fixture, ridden flat out
        {{"flat 36", "ramp 8 1.5", "gap 5", "flat 12", "finish"}, "throttle alone", true, false},
        // a wall too tall to ride up: the bike stops at its foot, on its wheels, and can back
        // away from it: not finished, but no dead end
        {{"flat 30", "step 6", "flat 20", "finish"}, "throttle alone", false, false},
        // a beam past a kicker knocks off a flat-out rider each time round
        {{"flat 40", "ramp 5 2", "flat 4.5", "beam 2", "flat 30", "finish"},
         "throttle and lean forward",
         false,
         false},
    };
    for (const auto& c : cases) {
        LevelDesc d;
        d.area = "meadow";
        d.course = c.course;
        OJson level;
        std::string err;
        ASSERT_TRUE(buildLevel(d, &level, nullptr, &err)) << err;
        std::ofstream(content_ + "/templates/levels/Level01.json") << formatJson(level);
        TrivialInput input;
        for (auto& i : trivialInputs(150))
            if (i.name == c.input) input = i;
        ASSERT_FALSE(input.script.empty()) << c.input;
        TrivialRide r = rideTrivially(content_, 1, input);
        SCOPED_TRACE(c.course[1] + ", " + c.input);
        EXPECT_EQ(r.finished && r.crashes <= kCrashesAllowed, c.finishes) << r.crashes;
        EXPECT_EQ(!r.deadEnd.empty(), c.deadEnd) << r.deadEnd;
        const std::string late = trivialProblem(kFirstSkillLevel, r);
        const std::string early = trivialProblem(1, r);
        if (c.deadEnd) {
            EXPECT_NE(late.find("dead end"), std::string::npos) << late;
            EXPECT_NE(early.find("dead end"), std::string::npos) << early;
        } else {
            EXPECT_EQ(late.empty(), !c.finishes) << late;
        }
        if (c.finishes) {
            EXPECT_EQ(early, "") << "the throttle alone may finish level 1";
        }
    }
}

// ---- verify-levels -------------------------------------------------------------------------

// The game's content cut down to its first two levels, played in the rides' own scene (the
// level set of "GamePlay" would miss the others).
class TwoLevels : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "trialbike-verify-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        content_ = dir_ + "/content";
        fs::copy(kContent, content_, fs::copy_options::recursive);
        for (int n = 3; n <= kLevels; ++n)
            fs::remove(content_ + "/templates/levels/" + levelName(n) + ".json");
        fs::remove(content_ + "/scenes/GamePlay.json");
    }
    void TearDown() override { fs::remove_all(dir_); }
    int verify() {
        Options o;
        o.mode = Options::Mode::VerifyLevels;
        o.contentDir = content_;
        o.quiet = true;
        return runVerifyLevels(o);
    }
    std::string dir_, content_;
};

TEST_F(TwoLevels, VerifyFailsWhenARideNoLongerFinishesOrIsMissing) {
    ASSERT_EQ(levelCount(content_), 2);
    EXPECT_EQ(verify(), 0);

    // A ride that lets go of the throttle after a second stops short of the finish.
    std::ofstream(rideFile(content_, 2)) << "0.0 key down Up\n1.0 key up Up\n";
    LevelCheck c = checkLevel(content_, 2);
    EXPECT_FALSE(c.finished);
    EXPECT_EQ(describe(c).rfind("level  2: NOT finished", 0), 0u) << describe(c);
    EXPECT_EQ(verify(), 1);

    fs::remove(rideFile(content_, 2));
    c = checkLevel(content_, 2);
    EXPECT_FALSE(c.finished);
    EXPECT_FALSE(c.problem.empty());
    EXPECT_EQ(verify(), 1);
}

}  // namespace
}  // namespace levels
