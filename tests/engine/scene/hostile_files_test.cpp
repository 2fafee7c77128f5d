// Files made to break the loader: nesting deeper than the stack, numbers past every range,
// names longer than the file system allows, huge values quoted in messages. Each is refused
// with the file and the field, never a crash.
#include <gtest/gtest.h>

#include "engine/scene/scene_builder.h"
#include "tests/engine/scene/scene_fixture.h"

namespace tbtest {
namespace {

// Feeds the scene loader and the build list reader with input that is extreme in depth, size or
// range, and checks that each load returns false with a message naming the place. Small helpers
// build the texts in memory, the fixture writes them to files, and a table pairs each text with
// the words its message must hold. Scenes exactly at the depth limit are loaded too, so the limit
// is pinned from both sides.
class HostileFiles : public SceneTest {};

// An object with `levels` levels of children below and including it.
std::string nested(int levels, const std::string& innermost = "{\"name\": \"a\"}") {
    // Built with loops, so 100000 levels cost no stack here. One level gives just the innermost
    // object; nested(3) wraps it in two more, which makes three objects in a line.
    std::string s;
    for (int i = 1; i < levels; ++i) s += "{\"name\": \"a\", \"children\": [";
    s += innermost;
    for (int i = 1; i < levels; ++i) s += "]}";
    return s;
}

// The argument is pasted in unchanged between the brackets, so it may hold broken text or several
// objects separated by commas.
std::string scene(const std::string& objects) {
    return "{\"objects\": [" + objects + "]}";
}

// The scene is a std::string since most of these texts are put together at run time.
struct Hostile {
    const char* what;
    std::string scene;
    std::vector<std::string> mentions;  // each must appear in the message
};

// The last template of the chain names one that is never written. The depth limit has to stop the
// load before that point, or the message would be about a missing template instead.
TEST_F(HostileFiles, AreRefusedWithFileAndFieldNotACrash) {
    constexpr int kMax = eng::SceneBuilder::kMaxObjectDepth;
    writeTemplate("deep200", nested(200));
    // A chain of templates, each holding a copy of the next.
    for (int i = 0; i < kMax + 20; ++i)
        writeTemplate("chain/t" + std::to_string(i),
                      "{\"name\": \"n\", \"children\": [{\"template\": \"chain/t" +
                          std::to_string(i + 1) + "\"}]}");
    // The copy case puts a 200-level template at level 60, so the tree would reach 59 + 200 = 259
    // levels. The number cases differ in what they overflow: 1e400 does not fit a double, 1e300
    // and -4e38 fit a double but not a float, and 18446744073709551615 fits only an unsigned
    // 64-bit integer.
    const std::vector<Hostile> cases = {
        {"objects nested 100000 deep",
         scene(nested(100000)),
         {"scenes/Bad.json", "'children'", "deeper than 256"}},
        {"one level past the limit", scene(nested(kMax + 1)), {"'children'", "deeper than 256"}},
        {"a template copy that takes the tree past the limit",
         scene(nested(60, R"({"name": "t", "template": "deep200"})")),
         {"'template'", "'deep200'", "deeper than 256"}},
        {"a chain of templates past the limit",
         scene(R"({"template": "chain/t0"})"),
         {"'template'", "templates nest deeper than 256"}},
        {"a number past the range of any number",
         scene(R"({"name": "Root", "position": [1e400, 0, 0]})"),
         {"scenes/Bad.json", "line 1", "1e400"}},
        {"a float field past the float range",
         scene(R"({"name": "Root", "components": [{"type": "Probe", "speed": 1e300}]})"),
         {"'Root'", "'Probe.speed'", "out of range"}},
        {"a vector past the float range",
         scene(R"({"name": "Root", "scale": [1, -4e38, 1]})"),
         {"'Root'", "'scale'", "out of range"}},
        {"an int field past the 64-bit signed range",
         scene(R"({"name": "Root", "components": [
             {"type": "Probe", "count": 18446744073709551615}]})"),
         {"'Probe.count'", "out of range"}},
        {"a template name longer than the file system allows",
         scene(R"({"name": "Root", "template": ")" + std::string(5000, 'x') + "\"}"),
         {"'Root'", "'template'"}},
        {"text that is not UTF-8",
         scene("{\"name\": \"a\xff\xfe\"}"),
         {"scenes/Bad.json", "line 1", "UTF-8"}},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.what);
        writeScene("Bad", c.scene);
        std::string error;
        EXPECT_FALSE(scenes.loadSceneNow("Bad", &error));
        for (const std::string& m : c.mentions)
            EXPECT_NE(error.find(m), std::string::npos)
                << "'" << m << "' not in: " << error.substr(0, 600);
        // No scene was loaded before, so an object counted here would be a leftover of the refused
        // file.
        EXPECT_EQ(engine.objectCount(), 0u);
    }

    // The limit itself is fine, for objects of the file and for copies.
    writeScene("A", scene(nested(kMax)));
    EXPECT_TRUE(scenes.loadSceneNow("A")) << scenes.lastError().substr(0, 600);
    // With a limit of 256 the copy starts at level 57, and 56 + 200 levels make exactly 256.
    writeScene("B", scene(nested(kMax - 199, R"({"name": "t", "template": "deep200"})")));
    EXPECT_TRUE(scenes.loadSceneNow("B")) << scenes.lastError().substr(0, 600);
}

// Both values have the wrong type for their place, so the message wants to quote them. One is
// 200000 brackets, the other over a million characters.
TEST_F(HostileFiles, MessagesQuoteAShortExcerptOfAHugeValue) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string longText = "\"a/" + std::string(1 << 20, 'x') + "\"";  // not a plain name
    for (const std::string& value : {deep, longText}) {
        write("build.json", "{\"scenes\": [\"A\", " + value + "]}");
        std::string error;
        EXPECT_FALSE(scenes.loadBuildList(&error));
        EXPECT_NE(error.find("build.json"), std::string::npos) << error;
        EXPECT_NE(error.find("..."), std::string::npos) << error;
        // The message may hold the full path of the file, whose length depends on the test
        // directory, so that length is added to the bound.
        EXPECT_LT(error.size(), 300u + dir.str().size()) << error.substr(0, 600);

        // The same value as a component field goes through the field reader's own message, which
        // must be cut short as well.
        writeScene("Bad", scene(R"({"name": "Root", "components": [{"type": "Probe", "count": )" +
                                value + "}]}"));
        EXPECT_FALSE(scenes.loadSceneNow("Bad", &error));
        EXPECT_NE(error.find("'Probe.count'"), std::string::npos) << error.substr(0, 600);
        EXPECT_LT(error.size(), 300u + dir.str().size()) << error.substr(0, 600);
    }
    // This fault is in the number itself, and its text is short enough to be quoted whole.
    write("build.json", R"({"scenes": [1e400]})");
    std::string error;
    EXPECT_FALSE(scenes.loadBuildList(&error));
    EXPECT_NE(error.find("1e400"), std::string::npos) << error;
}

}  // namespace
}  // namespace tbtest
