// The file reader: the same tree the writer's library reads from every shipped file, faults with
// their line and column, and the corners of the format (keys given twice, numbers at the edges
// of their ranges, escapes, byte-order marks, nesting deeper than the stack).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/scene/field.h"
#include "engine/scene/json_document.h"

namespace tbtest {
namespace {

using eng::JsonDocument;
using eng::JsonValue;

std::string parseError(const std::string& text) {
    try {
        JsonDocument::parse(text, "Bad.json");
    } catch (const eng::SceneError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(JsonDocument, ReadsEveryShippedFileAsTheWriterLibraryDoes) {
    namespace fs = std::filesystem;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(TB_SOURCE_DIR "/content")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        SCOPED_TRACE(entry.path().string());
        const nlohmann::json expected =
            nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/true,
                                  /*ignore_comments=*/true);
        const JsonDocument doc = JsonDocument::parseFile(entry.path().string());
        // Compared as text: equal numbers of different kinds (1 and 1.0) must not pass.
        EXPECT_EQ(doc.root().toJson().dump(), expected.dump());
        ++files;
    }
    EXPECT_GT(files, 50);
}

TEST(JsonDocument, FaultsNameTheLineAndColumn) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> mentions;
    };
    const std::vector<Case> cases = {
        {"missing comma", "{\n  \"a\": 1\n  \"b\": 2\n}", {"Bad.json: line 3, column 3", "','"}},
        {"comment left open", "{\"a\": 1} /* never closed", {"line 1", "syntax error"}},
        {"text after the value", "{}\n{}", {"line 2, column 1", "more text"}},
        {"empty file", "  // only a comment\n", {"line 2", "no value"}},
        {"zero byte after the value", std::string("{}\0{}", 5), {"line 1, column 3", "zero byte"}},
        {"zero byte inside a text", std::string("{\"a\0\": 1}", 9), {"line 1, column 4"}},
        {"lone low surrogate", R"({"a": "\udc00"})", {"line 1", "surrogate"}},
        {"lone high surrogate", R"({"a": "\ud800x"})", {"line 1", "surrogate"}},
        {"bytes that are not UTF-8", "{\"a\": \"\xc0\x80\"}", {"line 1", "UTF-8"}},
        {"text cut inside a character", "[\"\xf4", {"line 1", "UTF-8"}},
        {"number past any range", "[1,\n 2e400]", {"line 2, column 2", "out of range", "2e400"}},
        {"trailing comma", "[1, 2,]", {"line 1, column 7"}},
        {"bare word", "{\"a\": yes}", {"line 1, column 7", "not a value"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = parseError(c.text);
        for (const std::string& m : c.mentions)
            EXPECT_NE(error.find(m), std::string::npos) << "'" << m << "' not in: " << error;
    }
}

// Plain ASCII files take a short way through the reader; a byte that is not ASCII (here in a
// closing comment) sends the same text through the full parser. Both ways must read the same
// trees and refuse the same texts.
TEST(JsonDocument, PlainFilesReadAsTheFullParserReadsThem) {
    const std::string fullWay = "\n// \xc3\xa9";
    auto dump = [](const std::string& text) {
        return JsonDocument::parse(text, "x").root().toJson().dump();
    };
    const std::vector<std::string> good = {
        R"({"b": [1, -2, 0, -0, 2.5, 1e5, 1E-5, -0.125e+2, 1.5e300, 1e-300], "a": {}})",
        R"([[], {}, [[]], {"x": {"y": [true, false, null]}}])",
        "/* a */ { // b\n \"k\" /**/ : /* c **/ [ 1 /*d*/ , 2 ] // e\n } /* f */",
        R"({"k": 1, "j": 2, "k": 3, "text": "with spaces and / and * and // inside"})",
        // Left to the full parser by the short way: escapes, long numbers, large exponents.
        R"({"esc": "a\nb\u0041", "long": 123456789012345678901234567890, "big": 1e301})",
        R"([18446744073709551615, 18446744073709551616, -9223372036854775809, 0.1])",
        "\"just a text\"",
        "  42  ",
    };
    for (const std::string& text : good) {
        SCOPED_TRACE(text);
        EXPECT_EQ(dump(text), dump(text + fullWay));
    }
    const std::vector<std::string> bad = {
        "[1,]",
        R"({"a" 1})",
        "tru",
        "[01]",
        "[1.]",
        "[-]",
        "[1e]",
        R"({"a":1,})",
        "{,}",
        "/ x",
        "[1] x",
        "\"a\tb\"",
        "",
        "   ",
        "/* open",
        "[1] /* open",
        "[9e308]",
        "[1e400]",
        "9E988888444444449",  // exponent digits past an int's range
        "[2E88888888888]",
        R"({"a": [1, 2})",
        "[\"x]",
        "{\"a\": nul}",
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(JsonDocument::parse(text, "x"), eng::SceneError);
        EXPECT_THROW(JsonDocument::parse(text + fullWay, "x"), eng::SceneError);
    }
    // A fault found on the short way is named by the full parser, with its place.
    EXPECT_NE(parseError("{\n  \"a\": 1,\n}").find("Bad.json: line 3, column 1"),
              std::string::npos);
}

TEST(JsonDocument, KeysInOrderAndTheLaterOfTwoCounts) {
    const JsonDocument doc = JsonDocument::parse(
        "\xEF\xBB\xBF{\"b\": 1, \"a\": 2, \"c\": {}, \"b\": 3, /* c */ \"a\": [4]}", "x");
    const JsonValue& root = doc.root();
    ASSERT_TRUE(root.is_object());
    std::vector<std::string> keys;
    for (auto it = root.begin(); it != root.end(); ++it) keys.emplace_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(root["b"].get<int>(), 3);
    EXPECT_TRUE(root["a"].is_array());
    EXPECT_EQ(root["a"][0].get<int>(), 4);
    EXPECT_TRUE(root["missing"].is_null());
    EXPECT_TRUE(root["a"][5].is_null());

    // Large objects take the other sorting path.
    std::string big = "{";
    for (int i = 99; i >= 0; --i)
        big += "\"k" + std::to_string(i % 50) + "\": " + std::to_string(i) + ",";
    big.back() = '}';
    const JsonDocument many = JsonDocument::parse(big, "x");
    EXPECT_EQ(many.root().size(), 50u);
    EXPECT_EQ(many.root()["k7"].get<int>(), 7);  // 57 came first, 7 later
}

TEST(JsonDocument, NumbersKeepTheirKind) {
    const JsonDocument doc = JsonDocument::parse(
        "[-0, 3, -3, 3.0, 18446744073709551615, 18446744073709551616, -9223372036854775808, "
        "-9223372036854775809, 0.1, 1e-400, 2.5e3, -0E50, 0.000e-300]",
        "x");
    const JsonValue& a = doc.root();
    EXPECT_TRUE(a[0].is_number_integer());
    EXPECT_EQ(a[0].get<int>(), 0);
    EXPECT_TRUE(a[1].is_number_unsigned());
    EXPECT_TRUE(a[2].is_number_integer() && !a[2].is_number_unsigned());
    EXPECT_TRUE(a[3].is_number_float());
    EXPECT_EQ(a[4].get<unsigned long long>(), 18446744073709551615ull);
    EXPECT_FALSE(eng::fitsInt(a[4]));
    EXPECT_TRUE(a[5].is_number_float());
    EXPECT_EQ(a[6].get<long long>(), std::numeric_limits<long long>::min());
    EXPECT_TRUE(a[7].is_number_float());
    EXPECT_EQ(a[8].get<double>(), 0.1);  // correctly rounded, as the standard library reads it
    EXPECT_EQ(a[9].get<double>(), 0.0);
    EXPECT_EQ(a[10].get<float>(), 2500.f);
    for (int zero : {11, 12}) {  // zeros with exponents far from any power a double holds
        EXPECT_TRUE(a[zero].is_number_float());
        EXPECT_EQ(a[zero].get<double>(), 0.0);
    }
    EXPECT_THROW(a[1].get<std::string>(), eng::SceneError);
}

TEST(JsonDocument, TextsAndDeepNestingSurviveAMove) {
    JsonDocument doc =
        JsonDocument::parse(R"({"s": "a\u0000b\n\u00e9\ud83d\ude00", "t": "x"})", "x");
    JsonDocument moved = std::move(doc);
    EXPECT_EQ(moved["s"].str(), std::string_view("a\0b\n\xc3\xa9\xf0\x9f\x98\x80", 10));
    EXPECT_EQ(moved["t"].get<std::string>(), "x");

    // Nesting far deeper than the stack would allow a recursive reader.
    const int depth = 200000;
    const std::string deep = std::string(depth, '[') + "1" + std::string(depth, ']');
    const JsonDocument nested = JsonDocument::parse(deep, "x");
    EXPECT_EQ(eng::jsonExcerpt(nested.root(), 10), "[[[[[[[[[[...");
}

}  // namespace
}  // namespace tbtest
