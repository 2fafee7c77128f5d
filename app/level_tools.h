#pragma once
// Tools for making the levels of the bike game and of Challenge mode:
//   trialbike make-levels [--content DIR]
//       writes templates/levels/LevelNN.json from levels/courses.json, the Challenge
//       scenes scenes/AirportLevel_1.json ... from levels/challenge_courses.json, and the
//       course pieces of the endless ride, templates/pieces/NAME.json, from levels/pieces.json
//   trialbike record-level N... | all [--content DIR] [--own-scene] [--tries N] [--challenge]
//       finds a ride that finishes each level and writes it to levels/LevelNN.txt (with
//       --challenge, Challenge level N by its global number, to levels/AirportLevel_N.txt ...)
//   trialbike ride-level N [--content DIR] [--script FILE] [--own-scene] [--trace S]
//                          [--challenge]
//       rides one level with its recorded ride (or a script) and prints how it went
#include <string>
#include <vector>

// True when args name one of the tools above.
bool isLevelTool(const std::vector<std::string>& args);
// Exit status 0 done, 1 a level could not be made or finished, 2 bad arguments or files.
int runLevelTool(const std::vector<std::string>& args);
