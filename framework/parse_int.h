#pragma once
// Whole numbers typed into scene fields as text ("250", " -3 "): decimal digits with an
// optional sign, blanks around them allowed. Anything else, or a number outside the 32-bit
// range, is no number.
#include <optional>
#include <string_view>

namespace game {

std::optional<int> ParseDecimalInt(std::string_view text);

}  // namespace game
