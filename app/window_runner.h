#pragma once
#include "app/options.h"

// The game in a window, in real time. Exit status 0 when closed, 2 without a display.
int runWindowed(const Options& options);
// Replays every level's recorded ride headless and reports each; non-zero when any fails.
int runVerifyLevels(const Options& options);
