#pragma once
// One headless ride of one level: a fresh store with the level chosen, the scene that plays it,
// and either a recorded script or a pilot that steers from what the bike does (and whose keys
// are written down as a script). Used by verify-levels, the ride finder and the level tests.
#include <functional>
#include <string>
#include <vector>

#include "app/script.h"
#include "engine/core/math.h"

namespace levels {

struct RideSetup {
    std::string contentDir;  // empty: the installed content
    int level = 1;
    // "GamePlay" plays the level through the level session; a scene of our own ("") holds just
    // the level, the bike and the riding pieces, and the finish is seen from the bike itself.
    std::string scene = "GamePlay";
    double maxSeconds = 150;  // game time before the ride counts as not finished
    int fps = 60;
    // A Challenge level: scene is its own scene ("AirportLevel_1"), reached as the menu
    // reaches it, with the default bike and no upgrades; the level counts as completed when
    // its controller hears the game complete.
    bool challenge = false;
};

// What a pilot sees before each frame.
struct BikeState {
    double time = 0;  // game time since the level was loaded
    eng::Vec3 position, velocity;
    double pitch = 0;  // nose up positive, degrees in (-180, 180]
    bool frontGrounded = false, rearGrounded = false;
    bool crashed = false;  // the rider is off the bike
    int checkpoints = 0;   // gates passed
};

// Throttle and lean, each -1, 0 or +1 (lean +1 is forward, the Right key).
struct Control {
    int throttle = 0;
    int lean = 0;
};

using Pilot = std::function<Control(const BikeState&)>;
// Called after each frame; returning true ends the ride early (as not finished).
using Watch = std::function<bool(const BikeState&)>;

struct RideResult {
    bool started = false;    // the level loaded and a bike was found
    bool finished = false;   // the level counted as completed
    double finishTime = -1;  // game time when the bike crossed the finish line
    double seconds = 0;      // game time ridden
    int crashes = 0;
    double maxX = 0;  // furthest point reached
    // A Challenge level: the race time on the score card and the stars it earns.
    double raceTime = -1;
    int stars = 0;
    std::string error;
};

// Rides with a script (pilot empty) or a pilot; a pilot's keys go to *recorded when given.
RideResult ride(const RideSetup& setup, const std::vector<ScriptEvent>& script, const Pilot& pilot,
                std::vector<ScriptEvent>* recorded, const Watch& watch = {});

// A script as text in the headless runner's format.
std::string scriptText(const std::vector<ScriptEvent>& events, const std::string& header);

// Recorded ride of level n in a content folder: levels/LevelNN.txt.
std::string rideFile(const std::string& contentDir, int level);
// Recorded ride of a Challenge level's scene: levels/AirportLevel_1.txt.
std::string challengeRideFile(const std::string& contentDir, const std::string& scene);

}  // namespace levels
