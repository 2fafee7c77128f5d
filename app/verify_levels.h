#pragma once
// Replays the recorded ride of every level headless and says which finish.
#include <string>
#include <vector>

#include "app/options.h"

namespace levels {

struct LevelCheck {
    int level = 0;
    bool finished = false;
    double seconds = -1;  // game time when the bike crossed the finish line
    int crashes = 0;
    double reached = 0;   // furthest x reached
    std::string scene;    // the scene that played it
    std::string problem;  // why it could not be played, when it could not
};

// The levels of a content folder: templates/levels/Level01.json, Level02.json, ... up to the
// first one missing.
int levelCount(const std::string& contentDir);

// The scene that plays level n: "GamePlay" when its level set holds level n, otherwise ""
// (a scene of the ride's own, with the level, the bike and the riding pieces).
std::string sceneFor(const std::string& contentDir, int level);

// Replays level n's recorded ride (levels/LevelNN.txt) in a fresh store.
LevelCheck checkLevel(const std::string& contentDir, int level);

// One line of the report.
std::string describe(const LevelCheck& c);

}  // namespace levels

// `trialbike verify-levels [--content DIR] [--quiet]`: 0 when every level finished, 1 when one
// did not, 2 when there is nothing to verify.
int runVerifyLevels(const Options& options);
