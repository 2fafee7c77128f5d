#include "app/verify_levels.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "app/level_gen.h"
#include "app/level_ride.h"
#include "app/script.h"
#include "app/template_level_gen.h"
#include "app/worker_processes.h"
#include "engine/scene/scene_builder.h"

namespace fs = std::filesystem;

namespace levels {

namespace {

// The number of levels in the level set of a scene file, or 0. Objects deeper than the scene
// loader accepts are not looked at (and the file is refused when it is loaded).
size_t levelSetSize(const nlohmann::json& objects, int depth = 1) {
    if (!objects.is_array() || depth > eng::SceneBuilder::kMaxObjectDepth) return 0;
    for (const auto& o : objects) {
        if (o.contains("components") && o["components"].is_array())
            for (const auto& c : o["components"])
                if (c.value("type", std::string()) == "LevelManager") {
                    size_t n = 0;
                    for (const char* list : {"Levels", "LevelTemplates"})
                        if (c.contains(list) && c[list].is_array()) n = std::max(n, c[list].size());
                    if (n) return n;
                }
        if (o.contains("children"))
            if (size_t n = levelSetSize(o["children"], depth + 1)) return n;
    }
    return 0;
}

ScriptEvent key(double time, bool down, const char* name) {
    ScriptEvent e;
    e.time = time;
    e.kind = down ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
    e.name = name;
    return e;
}

// Game time a trivial ride gets at most; a course that takes longer is not finished.
constexpr double kTrivialSeconds = 150;
// A ride whose furthest point has not moved on by a metre in this long has got stuck.
constexpr double kStuckSeconds = 20;
// Resting this long on the tail, the nose or the back with no crash is a dead end: the riding
// rules give no way back onto the wheels, and no crash brings a respawn.
constexpr double kDeadEndSeconds = 5;

}  // namespace

std::vector<TrivialInput> trivialInputs(double maxSeconds) {
    std::vector<TrivialInput> in(4);
    in[0].name = "throttle alone";
    in[0].script = {key(0, true, "Up")};
    in[1].name = "throttle and lean forward";
    in[1].leans = in[2].leans = true;
    in[1].script = {key(0, true, "Up"), key(0, true, "Right")};
    in[2].name = "throttle and lean back";
    in[2].script = {key(0, true, "Up"), key(0, true, "Left")};
    in[3].name = "throttle 1 s on, 1 s off";
    for (double t = 0; t < maxSeconds; t += 2) {
        in[3].script.push_back(key(t, true, "Up"));
        in[3].script.push_back(key(t + 1, false, "Up"));
    }
    return in;
}

TrivialRide rideTrivially(const std::string& contentDir, int level, const TrivialInput& input) {
    TrivialRide r;
    r.input = input.name;
    r.leans = input.leans;
    RideSetup setup;
    setup.contentDir = contentDir;
    setup.level = level;
    setup.scene = sceneFor(contentDir, level);
    setup.maxSeconds = kTrivialSeconds;
    int crashes = 0;
    bool wasCrashed = false;
    double furthest = -1e9, furthestAt = 0;
    // Where and when the bike last moved, or was upright or crashed.
    double restX = 0, restY = 0, restSince = 0;
    Watch watch = [&](const BikeState& s) {
        if (s.crashed && !wasCrashed) ++crashes;
        wasCrashed = s.crashed;
        if (crashes > kCrashesAllowed) return true;  // out of the running already
        if (s.position.x > furthest + 1) {
            furthest = s.position.x;
            furthestAt = s.time;
        } else if (s.time - furthestAt > kStuckSeconds) {
            return true;
        }
        const bool upended = std::fabs(s.pitch) > 55;
        const bool moved = std::hypot(s.position.x - restX, s.position.y - restY) > 1;
        if (s.crashed || !upended || moved) {
            restX = s.position.x;
            restY = s.position.y;
            restSince = s.time;
        } else if (s.time - restSince >= kDeadEndSeconds) {
            const double p = std::fabs(s.pitch);
            const char* how = p > 125       ? "lies on its back"
                              : s.pitch > 0 ? "stands on its tail"
                                            : "stands on its nose";
            char buf[96];
            std::snprintf(buf, sizeof buf, "%s at x %.1f with no crash", how, double(s.position.x));
            r.deadEnd = buf;
            return true;
        }
        return false;
    };
    RideResult res = ride(setup, input.script, {}, nullptr, watch);
    r.finished = res.finished;
    r.crashes = res.crashes;
    r.reached = res.maxX;
    r.simulated = res.seconds;
    return r;
}

std::string trivialProblem(int level, const TrivialRide& r) {
    // A rider who leans the bike over can be blamed for it; the course cannot.
    if (!r.deadEnd.empty() && !r.leans) return "a dead end: " + r.deadEnd;
    const bool throttleAlone = r.input == "throttle alone";
    if (level <= kLastThrottleOnlyLevel && throttleAlone && (!r.finished || r.crashes > 0)) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "does not finish without a crash (%d crashes, x %.1f)",
                      r.crashes, r.reached);
        return buf;
    }
    if (level >= kFirstSkillLevel && r.finished && r.crashes <= kCrashesAllowed)
        return "finishes it (" + std::to_string(r.crashes) + " crashes)";
    return "";
}

bool LevelCheck::ok() const {
    if (!finished || !problem.empty()) return false;
    for (const auto& t : trivial)
        if (!trivialProblem(level, t).empty()) return false;
    return true;
}

int levelCount(const std::string& contentDir) {
    int n = 0;
    std::error_code ec;
    while (fs::exists(contentDir + "/templates/levels/" + levelName(n + 1) + ".json", ec)) ++n;
    return n;
}

namespace {
// The level set size of a GamePlay scene file's text. Every ride asks, and parsing the scene
// costs more than a short ride's first frames, so the last text read is kept with its answer.
size_t levelSetSizeOf(const std::string& text) {
    static std::string lastText;
    static size_t lastSize = 0;
    static bool known = false;
    if (known && text == lastText) return lastSize;
    size_t n = 0;
    try {
        auto scene = nlohmann::json::parse(text, nullptr, true, true);
        auto objects = scene.find("objects");  // not value(): that copies, and copying recurses
        if (objects != scene.end()) n = levelSetSize(*objects);
    } catch (const std::exception&) {
        // A scene that cannot be read is reported when it is loaded; here it just is not used.
    }
    lastText = text;
    lastSize = n;
    known = true;
    return n;
}
}  // namespace

std::string sceneFor(const std::string& contentDir, int level) {
    std::ifstream in(contentDir + "/scenes/GamePlay.json", std::ios::binary);
    if (!in) return "";
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return "";
    return int(levelSetSizeOf(text)) >= level ? "GamePlay" : "";
}

LevelCheck checkLevel(const std::string& contentDir, int level, bool trivial) {
    LevelCheck c;
    c.level = level;
    std::string err;
    auto script = loadScript(rideFile(contentDir, level), &err);
    if (!script) {
        c.problem = err;
        return c;
    }
    RideSetup setup;
    setup.contentDir = contentDir;
    setup.level = level;
    setup.scene = sceneFor(contentDir, level);
    c.scene = setup.scene.empty() ? "its own scene" : setup.scene;
    RideResult r = ride(setup, *script, {}, nullptr);
    c.finished = r.finished;
    c.seconds = r.finishTime;
    c.crashes = r.crashes;
    c.reached = r.maxX;
    c.simulated = r.seconds;
    c.problem = r.error;
    if (trivial && c.problem.empty())
        for (const auto& input : trivialInputs(kTrivialSeconds)) {
            c.trivial.push_back(rideTrivially(contentDir, level, input));
            c.simulated += c.trivial.back().simulated;
        }
    return c;
}

std::string describe(const LevelCheck& c) {
    char buf[256];
    if (!c.problem.empty())
        std::snprintf(buf, sizeof buf, "level %2d: NOT finished: %s", c.level, c.problem.c_str());
    else if (c.finished)
        std::snprintf(buf, sizeof buf, "level %2d: finished in %6.2f s (%s%s)", c.level, c.seconds,
                      c.scene.c_str(), c.crashes ? ", with a crash" : "");
    else
        std::snprintf(buf, sizeof buf, "level %2d: NOT finished (%d crashes, reached x %.1f; %s)",
                      c.level, c.crashes, c.reached, c.scene.c_str());
    std::string out = buf;
    for (const auto& t : c.trivial) {
        std::string problem = trivialProblem(c.level, t);
        if (!problem.empty()) out += "\n          " + t.input + ": " + problem;
    }
    return out;
}

ChallengeCheck checkChallengeLevel(const std::string& contentDir, int level) {
    ChallengeCheck c;
    c.level = level;
    ChallengeLevel l;
    std::string err;
    if (!challengeLevel(contentDir, level, &l, nullptr, &err)) {
        c.problem = err;
        return c;
    }
    c.scene = challengeSceneName(l);
    auto script = loadScript(challengeRideFile(contentDir, c.scene), &err);
    if (!script) {
        c.problem = err;
        return c;
    }
    RideSetup setup;
    setup.contentDir = contentDir;
    setup.level = level;
    setup.scene = c.scene;
    setup.challenge = true;
    RideResult r = ride(setup, *script, {}, nullptr);
    c.finished = r.finished;
    c.seconds = r.finishTime;
    c.raceTime = r.raceTime;
    c.stars = r.stars;
    c.crashes = r.crashes;
    c.simulated = r.seconds;
    c.problem = r.error;
    return c;
}

std::string describe(const ChallengeCheck& c) {
    char buf[256];
    if (!c.problem.empty())
        std::snprintf(buf, sizeof buf, "%s: NOT finished: %s", c.scene.c_str(), c.problem.c_str());
    else if (!c.finished)
        std::snprintf(buf, sizeof buf, "%s: NOT finished (%d crashes)", c.scene.c_str(), c.crashes);
    else
        std::snprintf(buf, sizeof buf, "%s: finished in %6.2f s, race time %6.2f s, %d stars%s",
                      c.scene.c_str(), c.seconds, c.raceTime, c.stars,
                      c.stars < kChallengeStarsNeeded ? " (too few)" : "");
    return buf;
}

// Results as text, to come back from a worker process (numbers keep every bit). A level's
// trivial rides come back as jobs of their own.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(TrivialRide, input, leans, finished, crashes, reached, simulated,
                                   deadEnd)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(LevelCheck, level, finished, seconds, crashes, reached,
                                   simulated, scene, problem)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(ChallengeCheck, level, scene, finished, seconds, raceTime, stars,
                                   crashes, simulated, problem)

}  // namespace levels

namespace {

using J = nlohmann::json;

// A result text that cannot be read back is a worker's fault, reported as the job's problem.
template <class T>
T readBack(const std::string& text, T failed) {
    try {
        return J::parse(text).get<T>();
    } catch (const std::exception& e) {
        failed.problem = std::string("its result could not be read: ") + e.what();
        return failed;
    }
}

int workersFor(const Options& options) {
    return options.jobs > 0 ? options.jobs : availableProcessors();
}

int verifyChallengeLevels(const Options& options, const std::string& content) {
    std::vector<levels::ChallengeLevel> all;
    std::string err;
    if (!levels::readChallengeCourses(levels::challengeCoursesFile(content), &all, &err)) {
        std::fprintf(stderr, "trialbike: verify-levels: %s\n", err.c_str());
        return 2;
    }
    std::vector<int> which;
    for (const auto& w : options.rest) which.push_back(std::atoi(w.c_str()));
    if (which.empty())
        for (auto& l : all) which.push_back(l.course.number);
    for (int n : which)
        if (n > int(all.size())) {
            std::fprintf(stderr, "trialbike: verify-levels: there are %zu Challenge levels\n",
                         all.size());
            return 2;
        }
    int good = 0;
    double simulated = 0;
    JobCallbacks jobs;
    jobs.work = [&](int i) {
        return J(levels::checkChallengeLevel(content, which[size_t(i)])).dump();
    };
    jobs.failed = [&](int i, const std::string& why) {
        levels::ChallengeCheck c;
        c.level = which[size_t(i)];
        c.scene = "Challenge level " + std::to_string(c.level);
        c.problem = why;
        return J(c).dump();
    };
    jobs.done = [&](int i, const std::string& text) {
        levels::ChallengeCheck failed;
        failed.level = which[size_t(i)];
        failed.scene = "Challenge level " + std::to_string(failed.level);
        levels::ChallengeCheck c = readBack(text, failed);
        simulated += c.simulated;
        if (c.ok()) ++good;
        if (!options.quiet || !c.ok()) std::printf("%s\n", levels::describe(c).c_str());
        std::fflush(stdout);
    };
    runJobs(int(which.size()), workersFor(options), jobs);
    std::printf("%d of %zu Challenge levels finished with %d stars or more\n", good, which.size(),
                levels::kChallengeStarsNeeded);
    std::printf("%.1f s of game time simulated\n", simulated);
    return good == int(which.size()) ? 0 : 1;
}

}  // namespace

int runVerifyLevels(const Options& options) {
    const std::string content =
        options.contentDir.empty() ? defaultContentDir() : options.contentDir;
    if (options.challenge) return verifyChallengeLevels(options, content);
    const int count = levels::levelCount(content);
    if (count == 0) {
        std::fprintf(stderr, "trialbike: verify-levels: no levels in %s/templates/levels\n",
                     content.c_str());
        return 2;
    }
    std::vector<int> which;
    for (const auto& w : options.rest) which.push_back(std::atoi(w.c_str()));
    if (which.empty())
        for (int n = 1; n <= count; ++n) which.push_back(n);
    for (int n : which)
        if (n > count) {
            std::fprintf(stderr, "trialbike: verify-levels: there are %d levels\n", count);
            return 2;
        }
    // Each level is its recorded ride and then the trivial inputs, one job each, so that the
    // rides of one level spread over the workers too. The trivial rides count only when the
    // recorded ride could be played; one that is known not to be is not ridden trivially.
    const std::vector<levels::TrivialInput> inputs = levels::trivialInputs(levels::kTrivialSeconds);
    const int perLevel = 1 + int(inputs.size());
    std::vector<char> unplayable(which.size(), 0);
    int finished = 0, sound = 0;
    double total = 0, simulated = 0;
    size_t rides = 0;
    levels::LevelCheck c;  // the level being put together from its rides
    JobCallbacks jobs;
    jobs.work = [&](int job) -> std::string {
        const size_t l = size_t(job / perLevel);
        const int k = job % perLevel;
        if (k == 0) return J(levels::checkLevel(content, which[l], false)).dump();
        if (unplayable[l]) return "null";
        return J(levels::rideTrivially(content, which[l], inputs[size_t(k - 1)])).dump();
    };
    jobs.failed = [&](int job, const std::string& why) -> std::string {
        if (job % perLevel != 0) return J{{"failed", why}}.dump();
        levels::LevelCheck f;
        f.level = which[size_t(job / perLevel)];
        f.problem = why;
        return J(f).dump();
    };
    jobs.done = [&](int job, const std::string& text) {
        const size_t l = size_t(job / perLevel);
        const int k = job % perLevel;
        if (k == 0) {
            levels::LevelCheck failed;
            failed.level = which[l];
            c = readBack(text, failed);
            if (!c.problem.empty()) unplayable[l] = 1;
        } else if (c.problem.empty()) {
            // A trivial ride whose worker failed makes the level's problem.
            J j = J::parse(text, nullptr, false);
            if (j.is_object() && j.contains("input")) {
                c.trivial.push_back(j.get<levels::TrivialRide>());
                c.simulated += c.trivial.back().simulated;
            } else {
                c.problem = "the trivial input '" + inputs[size_t(k - 1)].name +
                            "' could not be ridden: " +
                            (j.is_object() && j.contains("failed") ? j["failed"].get<std::string>()
                                                                   : std::string("no result"));
                c.trivial.clear();
            }
        }
        if (k + 1 < perLevel) return;
        simulated += c.simulated;
        rides += 1 + c.trivial.size();
        if (c.finished) {
            ++finished;
            total += c.seconds;
        }
        if (c.ok()) ++sound;
        if (!options.quiet || !c.ok()) std::printf("%s\n", levels::describe(c).c_str());
        std::fflush(stdout);
    };
    runJobs(int(which.size()) * perLevel, workersFor(options), jobs);
    const int checked = int(which.size());
    std::printf("%d of %d levels finished (%.1f s of riding)\n", finished, checked, total);
    std::printf("%d of %d levels need the skill their place asks for and have no dead end\n", sound,
                checked);
    // The game time all the rides covered, the trivial ones included: against the wall time
    // it says how fast levels are checked.
    std::printf("%.1f s of game time simulated in %zu rides\n", simulated, rides);
    return sound == checked ? 0 : 1;
}
