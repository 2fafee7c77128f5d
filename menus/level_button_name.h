#pragma once
// The names of the challenge mode's level buttons and level keys: a prefix, "_", and the level's
// decimal number ("AirportLevel_3", "Level_12"). A name of any other shape is refused rather than
// read as some other level.
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct LevelButtonName {
    std::string prefix;  // the text before the first "_"
    int number = 0;      // the digits after it
};

// The parts of `name`, or none when the text after the first "_" is not a plain decimal
// number (digits only, within the int range) or there is no "_".
std::optional<LevelButtonName> ParseLevelButtonName(std::string_view name);

// The same, with a log line naming `who` and the refused name when it does not parse.
std::optional<LevelButtonName> ParseLevelButtonNameOrLog(std::string_view name,
                                                         std::string_view who);

}  // namespace game
