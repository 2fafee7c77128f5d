// The trialbike executable's command line, scripts, headless runs and the state dump.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game_runtime.h"
#include "app/headless_runner.h"
#include "app/options.h"
#include "app/script.h"
#include "app/state_dump.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/pointer_handler.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/player_prefs.h"
#include "engine/store/settings_store.h"
#include "tests/engine/store/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A control for scripted presses: counts what reaches it.
class PressCounter : public eng::Behaviour, public eng::PointerHandler {
    TB_COMPONENT(PressCounter, eng::Behaviour)
  public:
    int downs = 0, ups = 0, clicks = 0;
    std::string label;
    void onPointerDown(const eng::PointerEventData&) override { ++downs; }
    void onPointerUp(const eng::PointerEventData&) override { ++ups; }
    void onPointerClick(const eng::PointerEventData&) override { ++clicks; }
    // With no label this gives null, which leaves the object's name as the way to find it. The
    // pointer is to the member itself, so it lasts only as long as the component.
    const std::string* displayText() const override { return label.empty() ? nullptr : &label; }
    static void reflect(eng::Reflector<PressCounter>& r) { r.field("label", &PressCounter::label); }
};
// The "type" entry of a scene file finds the class by this name; an unregistered type makes the
// start fail, as NoSuchType does further down.
TB_REGISTER(PressCounter)

// Moves its object right while the Right key is held, one unit per second of game time.
class KeyMover : public eng::Behaviour {
    TB_COMPONENT(KeyMover, eng::Behaviour)
  public:
    void update() override {
        // At 60 frames per second each held frame adds 1/60, so a hold of one second comes to
        // about 1 unit.
        if (eng::Input::getKey("Right")) transform().translate({eng::Time::deltaTime(), 0, 0});
    }
};
TB_REGISTER(KeyMover)

// Asks for another scene at its first frame, as a menu button would.
class SceneLoaderAtStart : public eng::Behaviour {
    TB_COMPONENT(SceneLoaderAtStart, eng::Behaviour)
  public:
    std::string scene;
    // The name comes from the "scene" entry of the component in the scene file, so the fields must
    // be filled in before start runs.
    void start() override { eng::SceneManager::LoadScene(scene); }
    static void reflect(eng::Reflector<SceneLoaderAtStart>& r) {
        r.field("scene", &SceneLoaderAtStart::scene);
    }
};
TB_REGISTER(SceneLoaderAtStart)

struct TempContent {
    tbtest::TempDir dir;  // a fresh folder of its own, never one left by an earlier run
    // Built from dir, so dir has to stay declared above it: members are initialised in the order
    // of their declaration.
    fs::path root = dir.str();
    TempContent() {
        fs::create_directories(root / "content" / "scenes");
        // First heads the list and is the scene that runs when the options name none.
        write("content/build.json", R"({"scenes": ["First", "Second"]})");
        write("content/scenes/First.json", R"({
          // comments are allowed
          "objects": [
            {"name": "Mover", "components": [{"type": "KeyMover"}]},
            {"name": "Canvas", "children": [
              {"name": "PlayButton", "components": [{"type": "PressCounter", "label": "Play now"}]}
            ]}
          ]})");
        write("content/scenes/Second.json", R"({"objects": [{"name": "Other"}]})");
    }
    // An existing file is replaced whole, which lets a test swap a scene's text before it starts
    // the runtime.
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    Options options() const {
        Options o;
        o.mode = Options::Mode::Headless;
        o.contentDir = (root / "content").string();
        // Every run on the same TempContent shares this data folder, so what one run saves is
        // there for the next.
        o.dataDir = (root / "data").string();
        o.quiet = true;
        return o;
    }
};

std::vector<ScriptEvent> script(const std::string& text) {
    std::string err;
    auto s = parseScript(text, "test.script", &err);
    EXPECT_TRUE(s) << err;
    // A script that does not parse marks the test as failed but yields an empty list, so the
    // caller goes on without reading an empty optional.
    return s ? *s : std::vector<ScriptEvent>{};
}

}  // namespace

TEST(OptionsTest, BadCommandLinesAreRefusedWithAReason) {
    // Each entry breaks one rule: an unknown flag, a missing or unreadable value, a value out of
    // range, or options that exclude each other, such as a length in both seconds and frames.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--headless", "--seconds"},
        {"--headless", "--seconds", "ten"},
        {"--headless", "--seconds", "1", "--frames", "60"},
        {"--headless", "--fps", "0"},
        {"--headless", "--screen", "1280by720"},
        {"--headless", "--orientation", "sideways"},
        {"--headless", "--memory-mb", "-5"},
        {"--shot", "3"},
        {"--frames", "0"},  // a window draws at least one frame
        {"--shot", "3", "shot.png", "--frames", "60"},
        {"--ads", "sometimes"},
        {"--headless", "--uncapped"},  // uncapped is a window's frame rate
        {"--uncapped", "--shot", "3", "shot.png"},
    };
    for (auto& args : bad) {
        std::string err;
        EXPECT_FALSE(parseOptions(args, &err)) << args.back();
        EXPECT_FALSE(err.empty());
    }
    std::string err;
    auto o = parseOptions({"--headless", "--screen", "720x1280", "--orientation", "portrait",
                           "--memory-mb", "1024", "--frames", "5", "--fps", "30"},
                          &err);
    // This must stop the test on failure, since the lines below read through o.
    ASSERT_TRUE(o) << err;
    EXPECT_EQ(o->mode, Options::Mode::Headless);
    EXPECT_EQ(o->screenW, 720);
    EXPECT_EQ(o->screenH, 1280);
    EXPECT_EQ(o->memoryMb, 1024);
    EXPECT_EQ(*o->frames, 5);
    EXPECT_EQ(o->fps, 30);
}

TEST(ScriptTest, MalformedLinesAreReportedWithTheirLineNumber) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"0.5 key down Up\nabc key down Up\n", 2},
        {"# comment\n\n1 key sideways Up\n", 3},
        {"1 key down Banana\n", 1},
        {"1 pointer down 10\n", 1},
        {"1 touch down x 1 2\n", 1},
        {"1 press\n", 1},
        {"1 accel 0 0\n", 1},
        {"1 jump\n", 1},
        {"-1 key down Up\n", 1},
        {"0.5 key down Up\n1 press Pl\xff"
         "ay\n",
         2},                    // not UTF-8
        {"1 press \xc3\n", 1},  // a character cut short
    };
    for (auto& [text, line] : cases) {
        std::string err;
        EXPECT_FALSE(parseScript(text, "s.txt", &err)) << text;
        EXPECT_NE(err.find("s.txt:" + std::to_string(line) + ":"), std::string::npos) << err;
    }
    auto ok =
        script("0.5 key down Up   # trailing comment\n6.0 press Play now\n9.5 accel 0 -1 0\n");
    ASSERT_EQ(ok.size(), 3u);
    // The name runs to the end of the line, spaces included, while the first line's trailing
    // comment is dropped.
    EXPECT_EQ(ok[1].name, "Play now");
    EXPECT_FLOAT_EQ(ok[2].acceleration.y, -1.f);
}

TEST(HeadlessRunnerTest, KeysHeldInAScriptMoveTheGameAndTheSameScriptGivesTheSameDump) {
    TempContent c;
    // Each call builds a new runtime, runs 120 frames at 60 per second (2 s) and returns plain
    // values, because the runtime and its objects are gone once the lambda ends.
    auto runOnce = [&] {
        GameRuntime rt;
        std::string err;
        EXPECT_TRUE(rt.start(c.options(), &err)) << err;
        HeadlessRunner runner(rt);
        runner.setScript(script("0.5 key down Right\n1.5 key up Right\n"));
        runner.run(120, 60);
        eng::Object* mover = eng::Object::find("Mover");
        EXPECT_NE(mover, nullptr);
        // If the object is missing, -1 is far enough from 1 to fail the distance check too.
        float x = mover ? mover->transform().position().x : -1;
        auto dump = dumpState(rt);
        // The log is taken out, so the comparison of the two runs covers the rest of the dump.
        dump.erase("log");
        return std::make_pair(x, dump.dump());
    };
    auto [x1, d1] = runOnce();
    auto [x2, d2] = runOnce();
    // The margin of 1.5 / 60 = 0.025 lets the hold be one frame too long or short (0.0167) but not
    // two (0.0333).
    EXPECT_NEAR(x1, 1.0f, 1.5f / 60.f);  // held for one second of game time
    EXPECT_EQ(d1, d2);
}

TEST(HeadlessRunnerTest, PressFindsAControlByNameOrLabelAndHoldKeepsItPressed) {
    TempContent c;
    GameRuntime rt;
    std::string err;
    ASSERT_TRUE(rt.start(c.options(), &err)) << err;
    HeadlessRunner runner(rt);
    runner.setScript(script(
        "0.1 press PlayButton\n0.2 press Play now\n0.3 hold PlayButton\n0.5 release PlayButton\n"
        "0.6 press Nothing\n"));
    // Taken once and used across both runs, which is sound only because nothing in this script
    // changes the scene.
    auto* counter = eng::Object::find("Canvas/PlayButton")->getComponent<PressCounter>();
    runner.run(24, 60);  // up to 0.4 s: two presses and a hold
    EXPECT_EQ(counter->downs, 3);
    EXPECT_EQ(counter->ups, 2);
    // Another 24 frames reach 0.8 s, past the release at 0.5 and the unknown name at 0.6. The
    // release ends the hold, which then counts as the third click.
    runner.run(24, 60);
    EXPECT_EQ(counter->ups, 3);
    EXPECT_EQ(counter->clicks, 3);
    // A name that matches no control is logged and the run goes on; it does not stop the script.
    EXPECT_TRUE(eng::Log::contains("no active control named 'Nothing'"));
}

TEST(HeadlessRunnerTest, DumpHoldsSceneObjectsStoreAndLog) {
    TempContent c;
    GameRuntime rt;
    std::string err;
    ASSERT_TRUE(rt.start(c.options(), &err)) << err;
    // Set after the start and not flushed by hand, so the dump has to show the store's current
    // values.
    eng::PlayerPrefs::SetInt("coins", 1500);
    eng::PlayerPrefs::SetString("LevelName", "ForestLevel_1");
    eng::Object::find("Mover")->getComponent<KeyMover>()->setEnabled(false);
    rt.frame(1.0 / 60);
    auto d = dumpState(rt);
    EXPECT_EQ(d["scene"], "First");
    EXPECT_EQ(d["frame"], 1);
    EXPECT_EQ(d["store"]["coins"], 1500);
    EXPECT_EQ(d["store"]["LevelName"], "ForestLevel_1");
    // Without this flag a dump that lacks the button would skip its checks in the loop and still
    // pass.
    bool found = false;
    for (auto& o : d["objects"])
        if (o["path"] == "Canvas/PlayButton") {
            found = true;
            EXPECT_EQ(o["text"], "Play now");
            EXPECT_EQ(o["active"], true);
            // The scene file gives the button this one component, yet it stands at index 1: the
            // dump lists another before it.
            EXPECT_EQ(o["components"][1], "PressCounter");
            EXPECT_FALSE(o.contains("disabled"));
        } else if (o["path"] == "Mover") {
            // Lists only the components that are switched off; the button, with none, has no such
            // entry at all.
            EXPECT_EQ(o["disabled"], nlohmann::json::array({"KeyMover"}));
        }
    EXPECT_TRUE(found);
    EXPECT_FALSE(d["log"].empty());
}

TEST(HeadlessRunnerTest, BadScenesStopTheStartWithAMessageNamingTheFile) {
    TempContent c;
    // Second stays in build.json, so its name is known and the refusal comes from the component
    // type inside it.
    c.write("content/scenes/Second.json",
            R"({"objects": [{"name": "A", "components": [{"type": "NoSuchType"}]}]})");
    Options o = c.options();
    o.scene = "Second";
    GameRuntime rt;
    std::string err;
    EXPECT_FALSE(rt.start(o, &err));
    EXPECT_NE(err.find("Second.json"), std::string::npos) << err;
    EXPECT_NE(err.find("NoSuchType"), std::string::npos) << err;

    // This name is in neither build.json nor the scenes folder. The err used again below still
    // holds the first message, but that does not mention "Missing", so the check needs a new one.
    Options unknown = c.options();
    unknown.scene = "Missing";
    GameRuntime rt2;
    EXPECT_FALSE(rt2.start(unknown, &err));
    EXPECT_NE(err.find("Missing"), std::string::npos) << err;
}

TEST(HeadlessRunnerTest, AHeadlessRunExits2WhenItsStartSceneOrASceneLoadedLaterIsRefused) {
    TempContent c;
    c.write("content/scenes/Second.json",
            R"({"objects": [{"name": "A", "components": [{"type": "NoSuchType"}]}]})");
    // First loads normally in all three cases and then asks for a scene: one with an unregistered
    // component, one that does not exist, and itself. The last is the control that must exit with
    // 0; each reload asks again, so the frame limit is what ends it.
    struct Case {
        std::string firstScene, wanted;
    } cases[] = {
        {R"({"objects": [{"name": "L", "components": [{"type": "SceneLoaderAtStart", "scene": "Second"}]}]})",
         "Second.json"},
        {R"({"objects": [{"name": "L", "components": [{"type": "SceneLoaderAtStart", "scene": "Nowhere"}]}]})",
         "Nowhere"},
        {R"({"objects": [{"name": "L", "components": [{"type": "SceneLoaderAtStart", "scene": "First"}]}]})",
         ""},
    };
    for (const auto& k : cases) {
        c.write("content/scenes/First.json", k.firstScene);
        Options o = c.options();
        o.frames = 30;
        o.dumpFile = (c.root / "dump.json").string();
        // Removes the dump of the case before, so that an old file cannot satisfy the check below.
        fs::remove(o.dumpFile);
        // A capture has to be closed by its GetCapturedStderr before the next begins, so the text
        // is fetched ahead of the continue.
        testing::internal::CaptureStderr();
        const int status = runHeadless(o);
        const std::string err = testing::internal::GetCapturedStderr();
        if (k.wanted.empty()) {
            EXPECT_EQ(status, 0) << err;
            continue;
        }
        EXPECT_EQ(status, 2) << k.wanted;
        EXPECT_NE(err.find(k.wanted), std::string::npos) << err;
        // The run stopped in the scene that asked, and the dump shows it.
        std::ifstream in(o.dumpFile);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("\"First\""), std::string::npos) << k.wanted;
    }

    // Here the start scene itself is refused, and the status is the same 2 as for a scene asked
    // for later.
    Options unknown = c.options();
    unknown.scene = "Missing";
    testing::internal::CaptureStderr();
    EXPECT_EQ(runHeadless(unknown), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Missing"), std::string::npos);
}

// Texts that reach the dump need not be UTF-8 (a store value written by another program, a log
// line quoting it): the dump is still valid JSON, with U+FFFD in their place.
TEST(HeadlessRunnerTest, TheDumpIsValidJsonWhateverBytesTheStoreAndLogHold) {
    TempContent c;
    {
        // The block closes this store before the run opens the same folder; the flush has put the
        // values on disk by then.
        eng::SettingsStore store;
        ASSERT_TRUE(store.open((c.root / "data").string()));
        // Neither 0xff nor 0xfe can occur in UTF-8, so each is replaced on its own and two U+FFFD
        // are expected. In the key below, 0xc3 opens a two-byte character that "k" cannot finish,
        // which gives one.
        store.setString("LevelName", "Forest\xff\xfeLevel");
        store.setInt("bad\xc3key", 1);
        ASSERT_TRUE(store.flush());
    }
    c.write("content/scenes/First.json",
            R"({"objects": [{"name": "L", "components": [{"type": "SceneLoaderAtStart",
                "scene": "Second"}]}]})");
    Options o = c.options();
    o.frames = 5;
    o.dumpFile = (c.root / "dump.json").string();
    // These are the first two bytes of a three-byte character, and together they become a single
    // U+FFFD. The line is logged before the run and expected in its dump, so the start must leave
    // earlier entries in the log.
    eng::Log::warning("a line with a broken character \xe2\x82");
    ASSERT_EQ(runHeadless(o), 0);
    std::ifstream in(o.dumpFile);
    nlohmann::json d = nlohmann::json::parse(in);  // throws on invalid JSON or UTF-8
    EXPECT_EQ(d["store"]["LevelName"], "Forest\xef\xbf\xbd\xef\xbf\xbdLevel");
    EXPECT_EQ(d["store"]["bad\xef\xbf\xbdkey"], 1);
    EXPECT_EQ(d["scene"], "Second");
    bool replaced = false;
    // The run adds log lines of its own, so the whole list is searched instead of a fixed
    // position.
    for (auto& l : d["log"]) replaced |= l["text"] == "a line with a broken character \xef\xbf\xbd";
    EXPECT_TRUE(replaced);
}
