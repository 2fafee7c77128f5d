// The course pieces of the endless ride as make-levels builds them: the shipped templates are
// the generator's output, every piece joins any other (ground from height 0 back to 0, an "End"
// where its ground ends, a checkpoint on its lead-in), and descriptions that would not join or
// would write outside the pieces folder are refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "app/level_gen.h"

namespace levels {
namespace {

const std::string kContent = TB_SOURCE_DIR "/content";

std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const OJson* child(const OJson& o, const std::string& name) {
    if (!o.contains("children")) return nullptr;
    for (const auto& c : o["children"])
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

TEST(CoursePieces, ShippedPiecesAreTheGeneratorsOutputAndJoinEndToEnd) {
    std::vector<PieceDesc> descs;
    std::string err;
    ASSERT_TRUE(readPieces(kContent + "/levels/pieces.json", &descs, &err)) << err;
    std::map<std::string, int> lists;
    for (const auto& d : descs) {
        ++lists[d.list];
        OJson piece;
        CourseInfo info;
        ASSERT_TRUE(buildPiece(d, &piece, &info, &err)) << err;
        const std::string file = contents(kContent + "/templates/pieces/" + d.name + ".json");
        const auto body = file.find("\n{");
        ASSERT_NE(body, std::string::npos) << d.name;
        EXPECT_EQ(file.substr(body + 1), formatJson(piece))
            << d.name << " is not what `trialbike make-levels` makes of it";

        // The ground runs from (0, 0) (the start piece: from its wall) to (length, 0), and End
        // marks that point.
        const OJson* ground = child(piece, "Ground");
        ASSERT_NE(ground, nullptr);
        const OJson& outline = (*ground)["components"][0]["outline"];
        const OJson& last = outline.back();
        const OJson* end = child(piece, "End");
        ASSERT_NE(end, nullptr) << d.name;
        EXPECT_EQ((*end)["position"], OJson::array({last[0], 0, 0})) << d.name;
        EXPECT_EQ(last[1].get<double>(), 0) << d.name;
        EXPECT_DOUBLE_EQ(info.groundY(0), 0) << d.name;
        EXPECT_GE(last[0].get<double>(), 30) << d.name;
        EXPECT_EQ(piece["components"][0]["type"], "CoursePiece");
        EXPECT_EQ(piece["components"][0]["Hard"], d.list == "hard");

        if (d.list == "start") {
            EXPECT_NE(child(piece, "StartSpawnPoint"), nullptr);
            continue;
        }
        EXPECT_EQ(outline.front(), OJson::array({0, 0})) << d.name;
        // The checkpoint of the piece: on its lead-in, its respawn point first, no light (so no
        // notice every few seconds).
        const OJson* gate = child(piece, "CheckPoint1");
        ASSERT_NE(gate, nullptr) << d.name;
        EXPECT_LT((*gate)["position"][0].get<double>(), kPieceLeadIn);
        EXPECT_EQ((*gate)["children"][0]["name"], "RespawnPoint");
        EXPECT_EQ(child(*gate, "Signal"), nullptr);
        EXPECT_EQ(child(piece, "LevelComplete"), nullptr);
    }
    EXPECT_EQ(lists["start"], 1);
    EXPECT_GE(lists["easy"], 6);
    EXPECT_GE(lists["hard"], 3);
}

TEST(CoursePieces, PiecesThatWouldNotJoinAreRefused) {
    struct Case {
        std::vector<std::string> course;
        const char* error;
    };
    const Case cases[] = {
        {{"flat 10", "step 1"}, "ends at height 1.000"},
        {{"flat 10", "slope 20 2", "flat 4"}, "ends at height 2.000"},
        {{"flat 10", "finish"}, "no finish"},
        {{"flat 1200"}, "at most 1000"},
        {{"wobble 3"}, "unknown course piece"},
    };
    for (const Case& c : cases) {
        PieceDesc d;
        d.name = "Bad";
        d.list = "easy";
        d.course = c.course;
        OJson piece;
        std::string err;
        EXPECT_FALSE(buildPiece(d, &piece, nullptr, &err)) << c.error;
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
}

TEST(CoursePieces, DescriptionsWithBadNamesOrListsAreRefused) {
    struct Case {
        const char* pieces;
        const char* error;
    };
    const Case cases[] = {
        {R"([{"name": "../../x", "list": "easy", "course": []}])", "letters, digits or _"},
        {R"([{"name": "", "list": "easy", "course": []}])", "letters, digits or _"},
        {R"([{"name": "A", "list": "medium", "course": []}])", "start, easy or hard"},
        {R"([{"name": "A", "list": "easy", "course": []},
             {"name": "A", "list": "hard", "course": []}])",
         "a second piece named A"},
        {R"([{"name": "A", "list": "easy", "seed": -1, "course": []}])", "seed"},
        {R"([{"name": "A", "list": "easy", "course": "flat 10"}])", "list of pieces"},
    };
    const std::string path =
        (std::filesystem::temp_directory_path() / "tb-pieces-test.json").string();
    for (const Case& c : cases) {
        std::ofstream(path) << "{\"pieces\": " << c.pieces << "}";
        std::vector<PieceDesc> out;
        std::string err;
        EXPECT_FALSE(readPieces(path, &out, &err)) << c.pieces;
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
    std::remove(path.c_str());
}

}  // namespace
}  // namespace levels
