#include "engine/platform/compose_table_skip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace eng {
namespace {

std::optional<std::string> composeFile() {
    const char* v = std::getenv("XCOMPOSEFILE");
    return v ? std::optional<std::string>(v) : std::nullopt;
}

// Only an unset variable is pointed at the empty file, and only while the object lives; a
// value the user set, even an empty one, is left alone throughout.
TEST(ComposeTableSkip, SetsOnlyAnUnsetVariableAndRestoresIt) {
    const std::optional<std::string> outside = composeFile();
    struct Case {
        std::optional<std::string> user;
        std::optional<std::string> during;
        bool active;
    };
    const Case cases[] = {
        {std::nullopt, "/dev/null", true},
        {"/home/player/.XCompose", "/home/player/.XCompose", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        if (c.user)
            setenv("XCOMPOSEFILE", c.user->c_str(), 1);
        else
            unsetenv("XCOMPOSEFILE");
        {
            ComposeTableSkip skip;
            EXPECT_EQ(skip.active(), c.active) << c.user.value_or("(unset)");
            EXPECT_EQ(composeFile(), c.during) << c.user.value_or("(unset)");
        }
        EXPECT_EQ(composeFile(), c.user) << c.user.value_or("(unset)");
    }
    if (outside)
        setenv("XCOMPOSEFILE", outside->c_str(), 1);
    else
        unsetenv("XCOMPOSEFILE");
}

}  // namespace
}  // namespace eng
