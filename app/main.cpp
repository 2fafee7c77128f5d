// trialbike: the game, its headless runner and its tools.
#include <cstdio>
#include <string>
#include <vector>

#include "app/headless_runner.h"
#include "app/level_tools.h"
#include "app/options.h"
#include "app/prefs_command.h"
#include "app/window_runner.h"
#include "engine/core/heap.h"

// Sends the command line to one of the program's jobs and returns that job's exit status. The
// level tools get the raw words first, because parseOptions does not know their names and would
// refuse them as unknown arguments.
int main(int argc, char** argv) {
    eng::heap::configure();
    std::vector<std::string> args(argv + 1, argv + argc);
    // Has to stay ahead of parseOptions, which fails on a tool's words.
    if (isLevelTool(args)) return runLevelTool(args);
    std::string error;
    auto options = parseOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "trialbike: %s\n%s", error.c_str(), usageText());
        // The same status 2 as the tools give for bad arguments.
        return 2;
    }
    switch (options->mode) {
        case Options::Mode::Help:
            std::fputs(usageText(), stdout);
            return 0;
        case Options::Mode::Prefs:
            return runPrefsCommand(options->rest);
        case Options::Mode::Headless:
            return runHeadless(*options);
        case Options::Mode::VerifyLevels:
            return runVerifyLevels(*options);
        case Options::Mode::Play:
            return runWindowed(*options);
    }
    return 0;
}
