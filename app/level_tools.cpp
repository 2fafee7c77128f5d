/*
 * Carries out the commands make-levels, record-level and ride-level. runLevelTool turns the
 * argument words into one ToolArgs, which the chosen command then only reads. make-levels turns
 * the course descriptions in the content folder into generated level, scene and piece files;
 * record-level searches for a finishing ride of each chosen level and saves its script; ride-level
 * plays that script, or a pilot at one speed, and reports the outcome. The two riding commands
 * share targetOf, so a ride is looked for where it was saved. The return value is 0 for success, 1
 * when a level was not finished and 2 when the work could not be done.
 */
#include "app/level_tools.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/level_gen.h"
#include "app/level_pilot.h"
#include "app/level_ride.h"
#include "app/options.h"
#include "app/template_level_gen.h"
#include "app/verify_levels.h"

namespace fs = std::filesystem;

namespace {

// What parse read from the command line. Zero in trace and speed means the option was not given;
// parse accepts nothing below 0.001 for either, so a given value cannot be mistaken for that.
struct ToolArgs {
    std::string tool;
    std::string content;
    std::vector<int> levels;
    bool all = false;
    bool ownScene = false;
    bool challenge = false;  // the levels are Challenge levels, by their global number
    std::string script;
    double trace = 0;
    int tries = 3000;
    double speed = 0;  // ride-level: the pilot at this speed instead of a script
};

// Writes a whole file under a temporary name beside it and renames it into place, so that a
// reader at the same moment (verify-levels, the game) finds the old file or the new one, never
// an empty or half-written one.
bool writeWhole(const std::string& path, const std::string& text, std::string* error) {
    // The process id keeps two runs that write the same path from sharing a temporary file, and
    // staying in the same folder keeps the rename within one file system.
    const std::string temp = path + ".tmp-" + std::to_string(long(getpid()));
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing pushes the buffered text out now, so that a full disk shows in the stream state
        // tested next. Left to the destructor, the failure would go unnoticed and a cut-off file
        // would be renamed into place.
        out.flush();
        if (!out) {
            std::error_code ec;
            fs::remove(temp, ec);
            // The comma sets the message first and then yields false as the return value; the same
            // form is used for errors throughout parse.
            return *error = "cannot write " + path, false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        return *error = "cannot write " + path + ": " + ec.message(), false;
    }
    return true;
}

// A number of a tool option within [lo, hi].
bool optionNumber(const std::string* v, double lo, double hi, double* out) {
    // v is null when the option was the last word. An empty word has to be refused here, since
    // strtod would read nothing from it and still leave end at the terminator, as after a good
    // number.
    if (!v || v->empty()) return false;
    char* end = nullptr;
    double d = std::strtod(v->c_str(), &end);
    // A character left over refuses input such as "12s". The range test is written as a negated
    // "inside" so that NaN, for which both comparisons are false, is refused too. *out keeps its
    // old value on failure.
    if (*end || !(d >= lo && d <= hi)) return false;
    *out = d;
    return true;
}

// Reads args[0] without a check, so args must not be empty; isLevelTool makes sure of that.
// Options and level numbers may come in any order, a repeated option takes its last value, and
// level numbers are kept in the order given, duplicates included.
bool parse(const std::vector<std::string>& args, ToolArgs* t, std::string* error) {
    t->tool = args[0];
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word as the option's value and moves i past it, so the loop does not read
        // it again. With "ride-level --speed 8 3", the 8 is taken at i = 2 and the loop goes on
        // with 3 as the level number.
        auto value = [&]() -> const std::string* {
            return i + 1 < args.size() ? &args[++i] : nullptr;
        };
        const std::string* v = nullptr;
        if (a == "--content") {
            if (!(v = value())) return *error = "--content needs a folder", false;
            t->content = *v;
        } else if (a == "--script") {
            if (!(v = value())) return *error = "--script needs a file", false;
            t->script = *v;
        } else if (a == "--own-scene") {
            t->ownScene = true;
        } else if (a == "--challenge") {
            t->challenge = true;
        } else if (a == "--trace") {
            if (!optionNumber(value(), 0.001, 86400, &t->trace))
                return *error = "--trace needs a number of seconds", false;
        } else if (a == "--speed") {
            if (!optionNumber(value(), 0.001, 100, &t->speed))
                return *error = "--speed needs a speed in m/s, up to 100", false;
        } else if (a == "--tries") {
            double n = 0;
            // The floor test refuses 2.5 but lets 1e3 through as 1000. The upper limit also keeps
            // the conversion to int below in range.
            if (!optionNumber(value(), 1, 1000000, &n) || n != std::floor(n))
                return *error = "--tries needs a whole number from 1 to 1000000", false;
            t->tries = int(n);
        } else if (a == "all") {
            t->all = true;
        } else {
            // Whatever is no known option has to be a level number from 1 to 999. A misspelt
            // option ends here as well: strtol stops at its first character, so *end is not the
            // terminator. A number too big for long comes back as the largest long and fails the
            // upper limit.
            char* end = nullptr;
            long n = std::strtol(a.c_str(), &end, 10);
            if (a.empty() || *end || n < 1 || n > 999)
                return *error = "unknown argument '" + a + "'", false;
            t->levels.push_back(int(n));
        }
    }
    if (t->content.empty()) t->content = defaultContentDir();
    return true;
}

// The course pieces of the endless ride, from levels/pieces.json into templates/pieces/.
int makePieces(const ToolArgs& t) {
    const std::string source = t.content + "/levels/pieces.json";
    // The pieces file is optional: content without one counts as done.
    if (!fs::exists(source)) return 0;
    std::vector<levels::PieceDesc> descs;
    std::string err;
    if (!levels::readPieces(source, &descs, &err)) {
        std::fprintf(stderr, "trialbike: %s\n", err.c_str());
        return 2;
    }
    std::error_code ec;
    fs::create_directories(t.content + "/templates/pieces", ec);
    if (ec) {
        std::fprintf(stderr, "trialbike: cannot make %s/templates/pieces: %s\n", t.content.c_str(),
                     ec.message().c_str());
        return 2;
    }
    for (const auto& d : descs) {
        levels::OJson piece;
        levels::CourseInfo info;
        if (!levels::buildPiece(d, &piece, &info, &err)) {
            std::fprintf(stderr, "trialbike: %s: %s\n", source.c_str(), err.c_str());
            return 2;
        }
        const std::string path = t.content + "/templates/pieces/" + d.name + ".json";
        std::ostringstream text;
        text << "// Course piece " << d.name << " (" << d.list
             << "): generated by `trialbike make-levels` from\n"
             << "// levels/pieces.json; edit the piece there and generate again.\n"
             << levels::formatJson(piece);
        if (!writeWhole(path, text.str(), &err)) {
            std::fprintf(stderr, "trialbike: %s\n", err.c_str());
            return 2;
        }
        std::printf("%s: %.0f m, %zu obstacles, %zu pits\n", path.c_str(), info.finishX,
                    info.obstacles.size(), info.gaps.size());
    }
    return 0;
}

// The Challenge level scenes, when the content has a Challenge courses file.
int makeChallengeLevels(const ToolArgs& t) {
    const std::string source = levels::challengeCoursesFile(t.content);
    std::error_code ec;
    if (!fs::exists(source, ec)) return 0;
    std::vector<levels::ChallengeLevel> all;
    std::string err;
    if (!levels::readChallengeCourses(source, &all, &err)) {
        std::fprintf(stderr, "trialbike: %s\n", err.c_str());
        return 2;
    }
    // If the folder cannot be made, writeWhole fails on the first scene and reports that path.
    fs::create_directories(t.content + "/scenes", ec);
    for (const auto& l : all) {
        levels::OJson scene;
        levels::CourseInfo info;
        if (!levels::buildChallengeScene(l, &scene, &info, &err)) {
            std::fprintf(stderr, "trialbike: %s: %s\n", source.c_str(), err.c_str());
            return 2;
        }
        const std::string name = levels::challengeSceneName(l);
        const std::string path = t.content + "/scenes/" + name + ".json";
        std::ostringstream text;
        // The generated file opens with // lines, so whatever loads it must accept comments in
        // JSON.
        text << "// Challenge level " << l.course.number << " (" << l.area
             << "): generated by `trialbike make-levels` from\n"
             << "// levels/challenge_courses.json; edit the course there and generate again.\n"
             << levels::formatJson(scene);
        if (!writeWhole(path, text.str(), &err)) {
            std::fprintf(stderr, "trialbike: %s\n", err.c_str());
            return 2;
        }
        std::printf("%s: %.0f m to the finish, par %.0f s / %.0f s\n", path.c_str(), info.finishX,
                    l.threeStar, l.twoStar);
    }
    return 0;
}

// Stops at the first error with 2; files written before it stay, each of them whole.
int makeLevels(const ToolArgs& t) {
    std::vector<levels::LevelDesc> descs;
    std::string err;
    const std::string source = t.content + "/levels/courses.json";
    if (!levels::readCourses(source, &descs, &err)) {
        std::fprintf(stderr, "trialbike: %s\n", err.c_str());
        return 2;
    }
    std::error_code ec;
    fs::create_directories(t.content + "/templates/levels", ec);
    if (ec) {
        std::fprintf(stderr, "trialbike: cannot make %s/templates/levels: %s\n", t.content.c_str(),
                     ec.message().c_str());
        return 2;
    }
    for (const auto& d : descs) {
        levels::OJson level;
        levels::CourseInfo info;
        if (!levels::buildLevel(d, &level, &info, &err)) {
            std::fprintf(stderr, "trialbike: %s: %s\n", source.c_str(), err.c_str());
            return 2;
        }
        const std::string path =
            t.content + "/templates/levels/" + levels::levelName(d.number) + ".json";
        std::ostringstream text;
        text << "// Level " << d.number << " (" << d.area
             << "): generated by `trialbike make-levels` from\n"
             << "// levels/courses.json; edit the course there and generate again.\n"
             << levels::formatJson(level);
        if (!writeWhole(path, text.str(), &err)) {
            std::fprintf(stderr, "trialbike: %s\n", err.c_str());
            return 2;
        }
        std::printf("%s: %.0f m to the finish, %zu checkpoints, %zu obstacles, %zu pits\n",
                    path.c_str(), info.finishX, info.checkpoints.size(), info.obstacles.size(),
                    info.gaps.size());
    }
    // Both of these return 0 when their source file is absent, so content with only courses.json
    // still succeeds. A failure among the Challenge levels ends the run before the pieces are
    // made.
    if (int rc = makeChallengeLevels(t)) return rc;
    return makePieces(t);
}

// The word "all" overrides numbers given beside it. An empty result with *err still empty means
// that no level was named, which recordLevels uses to choose its message.
std::vector<int> chosenLevels(const ToolArgs& t, std::string* err) {
    if (!t.all) return t.levels;
    if (t.challenge) {
        std::vector<levels::ChallengeLevel> all;
        if (!levels::readChallengeCourses(levels::challengeCoursesFile(t.content), &all, err))
            return {};
        std::vector<int> numbers;
        for (auto& l : all) numbers.push_back(l.course.number);
        return numbers;
    }
    std::vector<levels::LevelDesc> descs;
    if (!levels::readCourses(t.content + "/levels/courses.json", &descs, err)) return {};
    std::vector<int> all;
    for (auto& d : descs) all.push_back(d.number);
    return all;
}

// Builds the level in memory only for its CourseInfo and drops the JSON. Level n is taken as entry
// n - 1 of courses.json, so the courses there must be listed in order from 1 without gaps.
bool courseOf(const ToolArgs& t, int n, levels::CourseInfo* info, std::string* err) {
    std::vector<levels::LevelDesc> descs;
    if (!levels::readCourses(t.content + "/levels/courses.json", &descs, err)) return false;
    if (n < 1 || n > int(descs.size())) return *err = "no level " + std::to_string(n), false;
    levels::OJson level;
    return levels::buildLevel(descs[size_t(n - 1)], &level, info, err);
}

// Where level n of the tool's kind is ridden, and its recorded ride.
struct RideTarget {
    levels::RideSetup setup;
    std::string file;
};

// Fills in where to ride and which file holds the ride. For an ordinary level, info may be null
// when the caller does not need the course, and the course is then not built.
bool targetOf(const ToolArgs& t, int n, RideTarget* target, levels::CourseInfo* info,
              std::string* err) {
    target->setup.contentDir = t.content;
    target->setup.level = n;
    if (t.challenge) {
        levels::ChallengeLevel l;
        if (!levels::challengeLevel(t.content, n, &l, info, err)) return false;
        target->setup.challenge = true;
        target->setup.scene = levels::challengeSceneName(l);
        target->file = levels::challengeRideFile(t.content, target->setup.scene);
        return true;
    }
    // An empty scene name makes ride() build its own scene without a level session. Challenge
    // levels have returned above, so --own-scene has no effect on them.
    target->setup.scene = t.ownScene ? "" : levels::sceneFor(t.content, n);
    target->file = levels::rideFile(t.content, n);
    return !info || courseOf(t, n, info, err);
}

int rideLevel(const ToolArgs& t) {
    if (t.levels.size() != 1) {
        std::fprintf(stderr, "trialbike: ride-level needs one level number\n");
        return 2;
    }
    const int n = t.levels[0];
    std::string err;
    // Starts as an empty script rather than as no value, because *script is read below even when
    // the pilot rides.
    std::optional<std::vector<ScriptEvent>> script = std::vector<ScriptEvent>{};
    levels::CourseInfo info;
    levels::Pilot pilot;
    RideTarget target;
    if (!targetOf(t, n, &target, t.speed > 0 ? &info : nullptr, &err)) {
        std::fprintf(stderr, "trialbike: %s\n", err.c_str());
        return 2;
    }
    if (t.speed > 0) {
        // The ride finder's pilot at one speed throughout: for trying out a course.
        levels::PilotPlan plan;
        // The start at -1e9 lies far behind the course, so this one stretch holds from the first
        // frame on.
        plan.stretches.push_back({-1e9, t.speed, 0, 55});
        // The pilot needs info for as long as it rides, so info is declared at function level and
        // not in this block.
        pilot = levels::makePilot(info, plan);
    } else {
        std::string file = t.script.empty() ? target.file : t.script;
        script = loadScript(file, &err);
        if (!script) {
            std::fprintf(stderr, "trialbike: %s\n", err.c_str());
            return 2;
        }
    }
    double next = 0;
    levels::Watch watch = [&](const levels::BikeState& s) {
        if (t.trace > 0 && s.time >= next) {
            std::printf(
                "  t %6.2f  x %7.2f  y %6.2f  vx %6.2f  vy %6.2f  pitch %7.1f  wheels %d%d%s\n",
                s.time, s.position.x, s.position.y, s.velocity.x, s.velocity.y, s.pitch,
                s.frontGrounded, s.rearGrounded, s.crashed ? "  crashed" : "");
            // Counted from the frame just printed, so rows are at least t.trace apart: with 0.5, a
            // row at 0.02 s is followed by the first frame at or after 0.52 s.
            next = s.time + t.trace;
        }
        return false;
    };
    auto r = levels::ride(target.setup, *script, pilot, nullptr, watch);
    if (!r.error.empty()) {
        std::fprintf(stderr, "trialbike: level %d: %s\n", n, r.error.c_str());
        return 2;
    }
    std::printf("level %d: %s, finish line at %.2f s, %d crashes, furthest x %.1f, %.1f s ridden\n",
                n, r.finished ? "finished" : "NOT finished", r.finishTime, r.crashes, r.maxX,
                r.seconds);
    if (t.challenge && r.finished)
        std::printf("%s: race time %.2f s, %d stars\n", target.setup.scene.c_str(), r.raceTime,
                    r.stars);
    return r.finished ? 0 : 1;
}

// A level without a finishing ride is counted and the next one is tried, while an error ends the
// whole run with 2. Rides saved before that stay.
int recordLevels(const ToolArgs& t) {
    std::string err;
    std::vector<int> which = chosenLevels(t, &err);
    if (which.empty()) {
        std::fprintf(stderr, "trialbike: %s\n",
                     err.empty() ? "record-level needs level numbers or all" : err.c_str());
        return 2;
    }
    int failed = 0;
    for (int n : which) {
        levels::CourseInfo info;
        RideTarget target;
        if (!targetOf(t, n, &target, &info, &err)) {
            std::fprintf(stderr, "trialbike: %s\n", err.c_str());
            return 2;
        }
        levels::SearchReport report;
        auto found = levels::findRide(target.setup, info, t.tries, &report);
        if (!found) {
            std::printf(
                "level %d: no finishing ride found in %d tries (best reached x %.1f of %.1f)\n", n,
                report.tries, report.bestX, info.finishX);
            ++failed;
            continue;
        }
        const std::string& path = target.file;
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);
        // Written only once a ride was found, so a search that fails leaves an earlier recording
        // as it was.
        if (!writeWhole(path, levels::scriptText(*found, report.header), &err)) {
            std::fprintf(stderr, "trialbike: %s\n", err.c_str());
            return 2;
        }
        std::printf("level %d: finished at %.2f s after %d tries -> %s\n", n, report.finishTime,
                    report.tries, path.c_str());
        // Output to a pipe or file is buffered in blocks; flushing shows each result before the
        // next long search begins.
        std::fflush(stdout);
    }
    return failed ? 1 : 0;
}

}  // namespace

bool isLevelTool(const std::vector<std::string>& args) {
    return !args.empty() &&
           (args[0] == "make-levels" || args[0] == "record-level" || args[0] == "ride-level");
}

// Call only when isLevelTool accepted args: args[0] must exist, and any name other than the two
// tested here is run as ride-level.
int runLevelTool(const std::vector<std::string>& args) {
    ToolArgs t;
    std::string err;
    if (!parse(args, &t, &err)) {
        std::fprintf(stderr, "trialbike: %s: %s\n", args[0].c_str(), err.c_str());
        return 2;
    }
    if (t.tool == "make-levels") return makeLevels(t);
    if (t.tool == "record-level") return recordLevels(t);
    return rideLevel(t);
}
