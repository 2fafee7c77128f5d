#include "app/window_runner.h"

#include <cstdio>

#include "app/headless_runner.h"

// The window arrives with the drawing layer; until then the game runs headless and says so.
int runWindowed(const Options& options) {
    std::fprintf(stderr, "trialbike: no window support in this build yet; running headless (see --help)\n");
    Options o = options;
    o.mode = Options::Mode::Headless;
    return runHeadless(o);
}

int runVerifyLevels(const Options&) {
    std::fprintf(stderr, "trialbike: verify-levels: no levels in this build yet\n");
    return 1;
}
