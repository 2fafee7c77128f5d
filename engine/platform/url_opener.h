#pragma once
// Hands a checked http or https address to the platform's browser: the desktop's opener
// (xdg-open, started directly, never through a shell) or, in the browser build, a new tab.
#include <string>

namespace eng {

// False, with a warning in the log, when it could not be handed on.
bool openWebAddress(const std::string& url);

}  // namespace eng
