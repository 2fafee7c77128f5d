#pragma once
// The ride finder: a pilot that rides a course the way a player would (throttle to a wanted
// speed, lean in the air to come down along the ground, lean forward to get over a wall), with
// its wanted speed and landing attitude chosen piece by piece of the course by a search over
// headless rides. What the pilot pressed is the recorded ride.
#include <optional>
#include <string>
#include <vector>

#include "app/level_gen.h"
#include "app/level_ride.h"

namespace levels {

// How the pilot rides one piece of the course, from its start x on.
struct Stretch {
    double fromX = 0;
    double speed = 12;      // wanted forward speed, m/s (12 is flat out)
    double airPitch = 0;    // nose-up wanted over the landing slope in the air, degrees
    double wallPitch = 55;  // nose-up beyond which the pilot leans forward off the ground
};

struct PilotPlan {
    std::vector<Stretch> stretches;  // by increasing fromX
    double tolerance = 6;            // pitch error left alone in the air, degrees
};

// A pilot that follows the plan over the course (which must outlive it).
Pilot makePilot(const CourseInfo& course, const PilotPlan& plan);

struct SearchReport {
    int tries = 0;
    double bestX = 0;
    double finishTime = -1;
    std::string header;  // comment lines for the ride file
};

// Searches plans until one finishes the level without a crash and its script, replayed on its
// own, finishes too. Progress goes to stdout unless quiet.
std::optional<std::vector<ScriptEvent>> findRide(const RideSetup& setup, const CourseInfo& course,
                                                 int maxTries, SearchReport* report,
                                                 bool quiet = false);

}  // namespace levels
