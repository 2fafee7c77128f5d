#include "app/verify_levels.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/level_gen.h"
#include "app/level_ride.h"
#include "app/script.h"
#include "engine/scene/scene_builder.h"

namespace fs = std::filesystem;

namespace levels {

namespace {

// The number of levels in the level set of a scene file, or 0. Objects deeper than the scene
// loader accepts are not looked at (and the file is refused when it is loaded).
size_t levelSetSize(const nlohmann::json& objects, int depth = 1) {
    if (!objects.is_array() || depth > eng::SceneBuilder::kMaxObjectDepth) return 0;
    for (const auto& o : objects) {
        if (o.contains("components") && o["components"].is_array())
            for (const auto& c : o["components"])
                if (c.value("type", std::string()) == "LevelManager" && c.contains("Levels") &&
                    c["Levels"].is_array())
                    return c["Levels"].size();
        if (o.contains("children"))
            if (size_t n = levelSetSize(o["children"], depth + 1)) return n;
    }
    return 0;
}

}  // namespace

int levelCount(const std::string& contentDir) {
    int n = 0;
    std::error_code ec;
    while (fs::exists(contentDir + "/templates/levels/" + levelName(n + 1) + ".json", ec)) ++n;
    return n;
}

std::string sceneFor(const std::string& contentDir, int level) {
    try {
        std::ifstream in(contentDir + "/scenes/GamePlay.json");
        if (!in) return "";
        auto scene = nlohmann::json::parse(in, nullptr, true, true);
        auto objects = scene.find("objects");  // not value(): that copies, and copying recurses
        if (objects != scene.end() && int(levelSetSize(*objects)) >= level) return "GamePlay";
    } catch (const std::exception&) {
        // A scene that cannot be read is reported when it is loaded; here it just is not used.
    }
    return "";
}

LevelCheck checkLevel(const std::string& contentDir, int level) {
    LevelCheck c;
    c.level = level;
    std::string err;
    auto script = loadScript(rideFile(contentDir, level), &err);
    if (!script) {
        c.problem = err;
        return c;
    }
    RideSetup setup;
    setup.contentDir = contentDir;
    setup.level = level;
    setup.scene = sceneFor(contentDir, level);
    c.scene = setup.scene.empty() ? "its own scene" : setup.scene;
    RideResult r = ride(setup, *script, {}, nullptr);
    c.finished = r.finished;
    c.seconds = r.finishTime;
    c.crashes = r.crashes;
    c.reached = r.maxX;
    c.problem = r.error;
    return c;
}

std::string describe(const LevelCheck& c) {
    char buf[256];
    if (!c.problem.empty())
        std::snprintf(buf, sizeof buf, "level %2d: NOT finished: %s", c.level, c.problem.c_str());
    else if (c.finished)
        std::snprintf(buf, sizeof buf, "level %2d: finished in %6.2f s (%s%s)", c.level, c.seconds,
                      c.scene.c_str(), c.crashes ? ", with a crash" : "");
    else
        std::snprintf(buf, sizeof buf, "level %2d: NOT finished (%d crashes, reached x %.1f; %s)",
                      c.level, c.crashes, c.reached, c.scene.c_str());
    return buf;
}

}  // namespace levels

int runVerifyLevels(const Options& options) {
    const std::string content =
        options.contentDir.empty() ? defaultContentDir() : options.contentDir;
    const int count = levels::levelCount(content);
    if (count == 0) {
        std::fprintf(stderr, "trialbike: verify-levels: no levels in %s/templates/levels\n",
                     content.c_str());
        return 2;
    }
    int finished = 0;
    double total = 0;
    for (int n = 1; n <= count; ++n) {
        levels::LevelCheck c = levels::checkLevel(content, n);
        if (c.finished) {
            ++finished;
            total += c.seconds;
        }
        if (!options.quiet || !c.finished) std::printf("%s\n", levels::describe(c).c_str());
        std::fflush(stdout);
    }
    std::printf("%d of %d levels finished (%.1f s of riding)\n", finished, count, total);
    return finished == count ? 0 : 1;
}
