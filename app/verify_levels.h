#pragma once
// Replays the recorded ride of every level headless and says which finish.
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script.h"

namespace levels {

// A constant input held from the start, ridden to see what it gets a player who has no skill.
struct TrivialInput {
    std::string name;
    bool leans = false;  // a lean is held throughout
    std::vector<ScriptEvent> script;
};

// Throttle alone, throttle with lean forward, throttle with lean back, and the throttle pulsed
// 1 s on and 1 s off, for maxSeconds of game time.
std::vector<TrivialInput> trivialInputs(double maxSeconds);

struct TrivialRide {
    std::string input;
    bool leans = false;
    bool finished = false;
    int crashes = 0;
    double reached = 0;
    double simulated = 0;  // game time ridden
    // Where the bike came to rest on its tail, nose or back with no crash: a trap a player can
    // only leave by restarting. Empty when there was none. Counted against the course only
    // for the inputs that hold no lean.
    std::string deadEnd;
};

// Rides level n with one trivial input until it finishes, crashes more than three times, or
// stops getting anywhere.
TrivialRide rideTrivially(const std::string& contentDir, int level, const TrivialInput& input);

// Levels 1-3 are ridden with the throttle alone; from level 5 on none of the trivial inputs may
// finish with three crashes or fewer.
constexpr int kLastThrottleOnlyLevel = 3;
constexpr int kFirstSkillLevel = 5;
constexpr int kCrashesAllowed = 3;

// What a trivial ride shows wrong with level n, or "" when nothing.
std::string trivialProblem(int level, const TrivialRide& r);

struct LevelCheck {
    int level = 0;
    bool finished = false;
    double seconds = -1;  // game time when the bike crossed the finish line
    int crashes = 0;
    double reached = 0;                // furthest x reached
    double simulated = 0;              // game time ridden, the trivial rides included
    std::string scene;                 // the scene that played it
    std::string problem;               // why it could not be played, when it could not
    std::vector<TrivialRide> trivial;  // the trivial inputs ridden (checkLevel with them)
    bool ok() const;                   // finished, no problem, and no trivial ride showed one
};

// The levels of a content folder: templates/levels/Level01.json, Level02.json, ... up to the
// first one missing.
int levelCount(const std::string& contentDir);

// The scene that plays level n: "GamePlay" when its level set holds level n, otherwise ""
// (a scene of the ride's own, with the level, the bike and the riding pieces).
std::string sceneFor(const std::string& contentDir, int level);

// Replays level n's recorded ride (levels/LevelNN.txt) in a fresh store, and with trivial set
// the trivial inputs that level n has rules for.
LevelCheck checkLevel(const std::string& contentDir, int level, bool trivial = false);

// Replays Challenge level n's recorded ride (levels/AirportLevel_1.txt ...) from a fresh store
// with the default bike and no upgrades, as the menu starts it; it must finish and earn at
// least kChallengeStarsNeeded stars.
constexpr int kChallengeStarsNeeded = 2;
struct ChallengeCheck {
    int level = 0;
    std::string scene;
    bool finished = false;
    double seconds = -1;  // game time when the bike crossed the finish line
    double raceTime = -1;
    int stars = 0;
    int crashes = 0;
    double simulated = 0;  // game time ridden
    std::string problem;
    bool ok() const { return problem.empty() && finished && stars >= kChallengeStarsNeeded; }
};
ChallengeCheck checkChallengeLevel(const std::string& contentDir, int level);
std::string describe(const ChallengeCheck& c);

// One line of the report, and a line for each trivial ride that showed a problem.
std::string describe(const LevelCheck& c);

}  // namespace levels

// `trialbike verify-levels [N...] [--content DIR] [--quiet] [--challenge] [--jobs N]`: 0 when
// every level finished and no trivial input did what it must not (with --challenge: every
// Challenge level finished with its stars), 1 otherwise, 2 when there is nothing to verify.
// The rides are independent and run on N worker processes (one per processor by default); the
// report is the same, line for line, whatever N is.
int runVerifyLevels(const Options& options);
