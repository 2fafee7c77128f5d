// The course description reader and make-levels: limits on what a course may ask for, and
// templates that change by a rename, never by rewriting a file a reader may have open.
#include "app/level_gen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/level_tools.h"
#include "tests/engine/store/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct Case {
    const char* level;  // the JSON of one level
    const char* mention;
};

// Descriptions whose numbers would make the generator build without bound (a billion metres, a
// billion bumps), or are not numbers a level can hold, are refused with the level and piece.
TEST(CourseLimits, AbsurdLengthsAndCountsAreRefusedWithTheLevelAndPiece) {
    const std::vector<Case> cases = {
        {R"({"area": "meadow", "course": ["flat 1e9", "finish"]})", "'flat 1e9': the length"},
        {R"({"area": "meadow", "course": ["bumps 1000000000 2 1", "finish"]})",
         "the number of bumps must be a whole number from 1 to 200"},
        {R"({"area": "meadow", "course": ["bumps 2.5 2 1", "finish"]})", "number of bumps"},
        {R"({"area": "meadow", "course": ["hill 10 1e9", "finish"]})", "'hill 10 1e9': the height"},
        {R"({"area": "meadow", "course": ["slope -10 1", "finish"]})", "'slope -10 1': the length"},
        {R"({"area": "meadow", "course": ["gap 1e12", "finish"]})", "'gap 1e12': the width"},
        {R"({"area": "meadow", "course": ["gap 4 0 -3", "finish"]})", "the depth"},
        {R"({"area": "meadow", "course": ["step 1 -5", "finish"]})", "'step 1 -5': the width"},
        {R"({"area": "meadow", "course": ["obstacle rock 1e9", "finish"]})", "the scale"},
        {R"({"area": "meadow", "lives": 1e10, "course": ["finish"]})", "lives must be a whole"},
        {R"({"area": "meadow", "lives": 0, "course": ["finish"]})", "lives must be a whole"},
        {R"({"area": "meadow", "seed": -1, "course": ["finish"]})", "seed must be a whole"},
        {R"({"area": "meadow", "seed": 1e400, "course": ["finish"]})", "1e400"},
    };
    tbtest::TempDir dir;
    const std::string file = dir.file("courses.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        std::ofstream(file) << R"({"levels": [)" << c.level << "]}";
        std::vector<levels::LevelDesc> descs;
        std::string error;
        bool ok = levels::readCourses(file, &descs, &error);
        if (ok) {
            ASSERT_EQ(descs.size(), 1u);
            levels::OJson level;
            levels::CourseInfo info;
            ok = levels::buildLevel(descs[0], &level, &info, &error);
            EXPECT_NE(error.find("Level01"), std::string::npos) << error;
        } else {
            EXPECT_NE(error.find(file), std::string::npos) << error;
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(c.mention), std::string::npos) << error;
    }

    // Counts: levels, pieces, and the length of the whole course.
    auto many = [](int n, const std::string& item) {
        std::string s;
        for (int i = 0; i < n; ++i) s += (i ? ", " : "") + item;
        return s;
    };
    const std::vector<std::pair<std::string, std::string>> counts = {
        {"{\"levels\": [" +
             many(levels::kMaxLevels + 1, R"({"area": "sea", "course": ["finish"]})") + "]}",
         "at most 999"},
        {R"({"levels": [{"area": "sea", "course": [)" + many(levels::kMaxPieces + 1, "\"flat 1\"") +
             "]}]}",
         "at most 1000"},
        {R"({"levels": [{"area": "sea", "course": [)" + many(25, "\"flat 1000\"") +
             R"(, "finish"]}]})",
         "longer than 20000 m"},
    };
    for (const auto& [text, mention] : counts) {
        std::ofstream(file) << text;
        std::vector<levels::LevelDesc> descs;
        std::string error;
        bool ok = levels::readCourses(file, &descs, &error);
        if (ok) {
            levels::OJson level;
            ok = levels::buildLevel(descs[0], &level, nullptr, &error);
        }
        EXPECT_FALSE(ok) << mention;
        EXPECT_NE(error.find(mention), std::string::npos) << error;
    }

    // Within the limits a long course builds.
    std::ofstream(file) << R"({"levels": [{"area": "forest", "lives": 99, "seed": 4294967295,
        "course": ["flat 1000", "bumps 200 2 0.5", "gap 1000 200 200", "step -200 0", "finish"]}]})";
    std::vector<levels::LevelDesc> descs;
    std::string error;
    ASSERT_TRUE(levels::readCourses(file, &descs, &error)) << error;
    levels::OJson level;
    EXPECT_TRUE(levels::buildLevel(descs[0], &level, nullptr, &error)) << error;
}

ino_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A reader (verify-levels, the game) that opens a template while make-levels runs must find a
// whole file: the new one arrives by a rename, so an open file is never emptied under it.
TEST(MakeLevels, WritesEachTemplateByRenamingACompleteFile) {
    tbtest::TempDir dir;
    fs::create_directories(dir.file("levels"));
    std::ofstream(dir.file("levels/courses.json"))
        << R"({"levels": [{"area": "meadow", "course": ["flat 30", "finish"]}]})";
    const std::string tpl = dir.file("templates/levels/Level01.json");
    ASSERT_EQ(runLevelTool({"make-levels", "--content", dir.str()}), 0);
    const ino_t first = inodeOf(tpl);
    std::ifstream before(tpl);  // a reader holding the file open
    ASSERT_EQ(runLevelTool({"make-levels", "--content", dir.str()}), 0);
    EXPECT_NE(inodeOf(tpl), first) << "the template was rewritten in place";
    std::string text((std::istreambuf_iterator<char>(before)), {});
    EXPECT_NE(text.find("\"Level01\""), std::string::npos);
    for (const auto& e : fs::directory_iterator(dir.file("templates/levels")))
        EXPECT_EQ(e.path().filename().string(), "Level01.json") << "a temporary file was left";
}

}  // namespace
