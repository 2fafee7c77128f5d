#include "engine/platform/compose_table_skip.h"

#include <cstdlib>

namespace eng {

namespace {
constexpr const char* kVariable = "XCOMPOSEFILE";
}

ComposeTableSkip::ComposeTableSkip() {
    // Set, even to an empty string, is the user's choice.
    if (std::getenv(kVariable)) return;
    active_ = setenv(kVariable, "/dev/null", 0) == 0;
}

ComposeTableSkip::~ComposeTableSkip() {
    if (active_) unsetenv(kVariable);
}

}  // namespace eng
