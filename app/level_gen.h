#pragma once
// Builds the level templates of "GamePlay" from a compact description of each course, so that
// thirty courses stay consistent (names, tags, checkpoint children, looks) and can be reshaped
// by editing one line. The description (content/levels/courses.json) holds, per level, its
// area, lives, briefing and a list of course pieces read left to right:
//
//   flat L            level ground for L metres
//   slope L DY        a smooth climb (or descent) of DY over L
//   hill L H          a smooth hump H high, L long
//   bumps N L H       N humps, each L long and H high
//   ramp L H          a kicker rising H over L, ending in a sharp lip
//   step DY [W]       a step up or down by DY over W metres (default 0.3)
//   gap W [DY] [D]    a pit W wide and D deep (default 6) with a fall zone; lands DY higher
//   water W [DY]      the same, flooded (the sea)
//   checkpoint        a checkpoint gate here; the bike comes back just behind it
//   obstacle KIND [S] an obstacle standing here: log, crate, barrel, rock, spikes (S scales it)
//   beam H [S]        a log hung across the course H above the ground here, on two posts: a
//                     bike flying too high hits it (S scales it)
//   finish            the finish gate here, then a run-out and a wall
//
// Scenery (trees, rocks, docks, hills, water) is placed from the level's seed, so the same
// description always gives the same file.
//
// Limits (a description beyond them is refused with the level and piece named, so that a typo
// such as "flat 1e9" cannot build a course of a billion metres): at most kMaxLevels levels and
// kMaxPieces pieces a level; every length (flat, slope, hill, ramp, one bump, gap, water, a
// step's width) at most kMaxPieceLength metres, and more than 0 (a step's width may be 0);
// every rise, drop, height or pit depth at most kMaxHeight metres; at most kMaxBumps bumps in
// one piece; an obstacle scale above 0 and at most kMaxObstacleScale; a course at most
// kMaxCourseLength metres from the start to the finish; lives a whole number from 1 to
// kMaxLives; a seed a whole number from 0 to 4294967295.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace levels {

using OJson = nlohmann::ordered_json;

inline constexpr int kMaxLevels = 999;
inline constexpr int kMaxPieces = 1000;
inline constexpr double kMaxPieceLength = 1000;
inline constexpr double kMaxHeight = 200;
inline constexpr int kMaxBumps = 200;
inline constexpr double kMaxObstacleScale = 20;
inline constexpr double kMaxCourseLength = 20000;
inline constexpr int kMaxLives = 99;

struct LevelDesc {
    int number = 1;
    std::string area;  // "meadow", "forest" or "sea"
    int lives = 3;
    std::string briefing;
    std::vector<std::string> course;
    unsigned seed = 1;
};

// A point of the ground line.
struct GroundPoint {
    double x = 0, y = 0;
};

// What the generator knows of a built course (also used by the ride finder).
struct CourseInfo {
    std::vector<GroundPoint> ground;  // the top line, left to right
    double startX = 0, finishX = 0;
    std::vector<double> checkpoints;
    // Where each course piece with a length begins, left to right.
    std::vector<double> pieces;
    // Spans [x0, x1] where the ground is missing (pits with a fall zone).
    std::vector<std::pair<double, double>> gaps;
    // Obstacles: x of their left and right faces and their top.
    struct Obstacle {
        double x0, x1, top;
    };
    std::vector<Obstacle> obstacles;
    double groundY(double x) const;  // highest ground at x
};

// Reads every level of a description file. False with *error on a malformed file.
bool readCourses(const std::string& path, std::vector<LevelDesc>* out, std::string* error);
// The same from a description already read.
bool readCourses(const OJson& j, const std::string& path, std::vector<LevelDesc>* out,
                 std::string* error);
// Reads a JSON file that may hold comments. False with *error naming the file.
bool readJsonFile(const std::string& path, OJson* out, std::string* error);

// The template of one level and what was built. False with *error on a bad course piece.
bool buildLevel(const LevelDesc& desc, OJson* level, CourseInfo* info, std::string* error);

// A course piece of the endless ride: a stretch of course built from the same pieces as a level
// (no finish), made into a template that joins end to end with any other. Every piece starts and
// ends at ground height 0, begins with kPieceLeadIn metres of level ground holding its checkpoint
// (the bike comes back there after a crash on the piece) and has a child "End" where the next
// piece begins. The start piece ("list": "start") has a wall behind it and the start point at
// x = 0 instead of a checkpoint. The description (content/levels/pieces.json) holds, per piece,
// its name (also its file name: letters, digits and "_"), its list ("start", "easy" or "hard"),
// its area, seed and course.
inline constexpr double kPieceLeadIn = 6;
inline constexpr int kMaxCoursePieces = 100;

struct PieceDesc {
    std::string name;
    std::string list;  // "start", "easy" or "hard"
    std::string area = "meadow";
    unsigned seed = 1;
    std::vector<std::string> course;
};

// Reads every piece of a description file. False with *error on a malformed file.
bool readPieces(const std::string& path, std::vector<PieceDesc>* out, std::string* error);

// The template of one course piece (its ground from x = 0 to its "End") and what was built.
// False with *error on a bad course piece or a piece that does not end at height 0.
bool buildPiece(const PieceDesc& desc, OJson* piece, CourseInfo* info, std::string* error);

// Deterministic numbers for generated scenery: the same seed always gives the same file. Each
// user scrambles its seed with a multiplier and offset of its own, so their sequences differ.
class Rng {
  public:
    explicit Rng(unsigned seed, unsigned mul = 2654435761u, unsigned add = 12345u)
        : s_(seed * mul + add) {}
    double next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return (s_ & 0xFFFFFF) / double(0x1000000);
    }
    double range(double a, double b) { return a + (b - a) * next(); }

  private:
    unsigned s_;
};

// JSON in the layout of the hand-written content files: short values on one line.
std::string formatJson(const OJson& j);

// Template file name of level n: "Level01" ... "Level30".
std::string levelName(int n);

}  // namespace levels
