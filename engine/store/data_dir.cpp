/*
 * Picks the path from environment variables on each call and only builds the string; no directory
 * is created here.
 */
#include "engine/store/data_dir.h"

#include <cstdlib>

namespace eng {

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/trialbike";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/trialbike";
    return "trialbike-data";
}

}  // namespace eng
