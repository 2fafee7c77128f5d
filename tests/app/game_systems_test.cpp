// The wiring of a running game: every component type of the libraries can be found by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "app/game_systems.h"
#include "engine/core/type_info.h"

namespace fs = std::filesystem;

namespace {

// Every type the libraries' sources register with TB_REGISTER.
std::set<std::string> typesInSources() {
    std::set<std::string> names;
    // Only blanks may stand before the macro, so a registration behind comment signs is not
    // counted. For TB_REGISTER(PlayerData) group 1 is PlayerData.
    const std::regex registration(R"(^\s*TB_REGISTER\((\w+)\))");
    for (const char* dir :
         {"engine", "framework", "persistence", "riding", "session", "menus", "audio", "scenery"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(TB_SOURCE_DIR) / dir)) {
            if (entry.path().extension() != ".cpp") continue;
            std::ifstream in(entry.path());
            std::string line;
            std::smatch m;
            while (std::getline(in, line))
                if (std::regex_search(line, m, registration)) names.insert(m[1]);
        }
    }
    return names;
}

// Compares the source text with the running registry, so a type that registerComponentTypes()
// leaves out is caught here rather than when a scene first names it.
TEST(GameSystemsTest, EveryComponentTypeOfTheLibrariesIsRegisteredByName) {
    registerComponentTypes();
    const std::set<std::string> names = typesInSources();
    // An empty scan would let the loop below pass without checking a single name, so a wrong
    // source path has to stop the test here.
    ASSERT_GT(names.size(), 50u) << "the sources were not found under " TB_SOURCE_DIR;
    for (const std::string& name : names)
        EXPECT_NE(eng::TypeRegistry::instance().find(name), nullptr)
            << name << " is not registered: list it in its library's component_types.cpp";
}

}  // namespace
