#pragma once
// The command line of the trialbike executable.
#include <optional>
#include <string>
#include <vector>

struct Options {
    enum class Mode { Play, Headless, Prefs, VerifyLevels, Help };
    Mode mode = Mode::Play;
    std::vector<std::string> rest;  // words after a sub-command (prefs)
    std::string dataDir;            // empty: the platform default
    std::string contentDir;         // empty: the installed content folder
    std::string scene;              // empty: the first scene of the build list
    std::string scriptFile;
    std::string dumpFile;
    std::string audioOut;
    std::optional<double> seconds;
    std::optional<long> frames;
    int fps = 60;
    int screenW = 1280, screenH = 720;
    bool screenGiven = false;
    std::string orientation;  // portrait | landscape; empty: from the screen size
    int memoryMb = 0;         // 0: the machine's
    int windowW = 1280, windowH = 720;
    bool fullscreen = false;
    double shotTime = -1;
    std::string shotFile;
    int shotScale = 1;
    // In a window: no vsync and no pacing, every frame drawn and presented, each advancing
    // 1/fps of simulated time; the frame rate is printed at the end.
    bool uncapped = false;
    std::string ads = "always";
    bool quiet = false;
    bool traceStartup = false;  // log the start's phase times with the first frame
    bool challenge = false;     // verify-levels: the Challenge levels, by their global number
    int jobs = 0;               // verify-levels: rides at once; 0: one per processor available
    // A tool's throwaway store (no wait for the disk at each flush); not on the command line.
    bool scratchStore = false;
    unsigned long long seed = 0x5EED;
};

// Parses argv; on a bad command line returns nullopt and sets *error.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error);
const char* usageText();
std::string defaultContentDir();
