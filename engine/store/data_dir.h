#pragma once
#include <string>

namespace eng {

// Where the game keeps its data: $XDG_DATA_HOME/trialbike, else $HOME/.local/share/trialbike
// (XDG_DATA_HOME is ignored when empty or relative, as the XDG base-directory rules ask), else
// "trialbike-data" in the current directory when neither is set.
std::string defaultDataDir();

}  // namespace eng
