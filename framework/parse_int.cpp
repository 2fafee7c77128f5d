/*
 * Strips the blanks and a leading plus, then accepts the number only if from_chars consumes
 * everything that is left.
 */
#include "framework/parse_int.h"

#include <charconv>

namespace game {

std::optional<int> ParseDecimalInt(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars takes a minus but not a plus.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // For "12a" from_chars stops at the a without an error, so the end pointer must be checked
    // too; "3000000000" fails as out of range.
    if (err != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace game
