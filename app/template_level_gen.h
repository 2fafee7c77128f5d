#pragma once
// Builds the Challenge levels: one scene each ("AirportLevel_1" ... "WaterLevel_24"), from the
// same course pieces as the bike game's levels (content/levels/challenge_courses.json), with the
// template game flow around the course: the level's controller with its number and par times,
// the player spawner with the store's bikes, the upgrades, the tutorial that starts the race,
// the interface template (race clock, pause, score card, continue offer, game over), the follow
// camera with the curved world. Each area has its own look: tarmac,
// hangars and runway lights at the Airport, trees, logs and mud in the Forest, docks, buoys,
// boats and water planes at the Water.
#include <string>
#include <vector>

#include "app/level_gen.h"

namespace levels {

struct ChallengeLevel {
    LevelDesc course;  // number is the global level number, 1-based
    std::string area;  // "Airport", "Forest" or "Water"
    float threeStar = 30, twoStar = 60;
};

// The Challenge areas in order, with the course look each is built on.
struct ChallengeArea {
    const char* name;
    const char* look;
};
inline constexpr ChallengeArea kChallengeAreas[] = {
    {"Airport", "meadow"}, {"Forest", "forest"}, {"Water", "sea"}};

// The courses file of Challenge mode in a content folder.
std::string challengeCoursesFile(const std::string& contentDir);

// Reads every Challenge level. False with *error on a malformed file, an unknown area, an area
// whose look does not match, or par times that are not 0 < threeStar <= twoStar.
bool readChallengeCourses(const std::string& path, std::vector<ChallengeLevel>* out,
                          std::string* error);

// "AirportLevel_3": the level's scene name, which is also the name of its menu button.
std::string challengeSceneName(const ChallengeLevel& level);

// The scene of one level and its course. False with *error on a bad course piece.
bool buildChallengeScene(const ChallengeLevel& level, OJson* scene, CourseInfo* info,
                         std::string* error);

// Level n (1-based, global) of the Challenge courses file in contentDir, with its course.
bool challengeLevel(const std::string& contentDir, int n, ChallengeLevel* level, CourseInfo* info,
                    std::string* error);

}  // namespace levels
