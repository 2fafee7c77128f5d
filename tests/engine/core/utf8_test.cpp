// The UTF-8 check that guards text from outside.
#include "engine/core/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, AcceptsWellFormedTextAndRefusesEveryKindOfMalformedSequence) {
    const std::vector<std::string> valid = {
        "",
        "Play now",
        "R\xC3\xA9glages",       // two bytes
        "\xE2\x80\xA2",          // three bytes
        "\xF0\x9F\x8F\x8D",      // four bytes
        "\xF4\x8F\xBF\xBF",      // U+10FFFF, the last code point
        std::string("a\0b", 3),  // a zero byte is a character
    };
    const std::vector<std::string> invalid = {
        "\xFF",              // never a UTF-8 byte
        "\x80",              // a continuation byte alone
        "\xC3",              // cut short at the end
        "\xC3(",             // cut short by another character
        "\xC0\xAF",          // overlong '/'
        "\xE0\x80\xAF",      // overlong, three bytes
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xF5\x80\x80\x80",  // a lead byte past the range
        "ok\xE2\x82",        // a character cut short after good text
    };
    for (const auto& t : valid) EXPECT_TRUE(eng::isValidUtf8(t)) << t;
    for (const auto& t : invalid) EXPECT_FALSE(eng::isValidUtf8(t)) << testing::PrintToString(t);
}

}  // namespace
