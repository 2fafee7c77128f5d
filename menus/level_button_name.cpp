/*
 * Splits a level name at its first underscore and reads the rest as a number, giving up at the
 * first character that does not fit.
 */
#include "menus/level_button_name.h"

#include <limits>

#include "engine/core/log.h"

namespace game {

std::optional<LevelButtonName> ParseLevelButtonName(std::string_view name) {
    const size_t cut = name.find('_');
    if (cut == std::string_view::npos) return std::nullopt;
    // A second underscore lands among the digits and is refused, as in "A_1_2".
    const std::string_view digits = name.substr(cut + 1);
    if (digits.empty()) return std::nullopt;
    long long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Tested after each digit, so value cannot overflow: 2147483648 is refused at its last
        // digit.
        if (value > std::numeric_limits<int>::max()) return std::nullopt;
    }
    return LevelButtonName{std::string(name.substr(0, cut)), int(value)};
}

std::optional<LevelButtonName> ParseLevelButtonNameOrLog(std::string_view name,
                                                         std::string_view who) {
    auto parsed = ParseLevelButtonName(name);
    if (!parsed)
        eng::Log::warning(std::string(who) + ": '" + std::string(name) +
                          "' is not a level name (prefix, \"_\", number); ignored");
    return parsed;
}

}  // namespace game
