// A start whose preparation ran on a second thread (as a windowed start does while its window
// opens) against a start that did everything itself: the same run, the same errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/game_runtime.h"
#include "app/headless_runner.h"
#include "app/options.h"
#include "app/script.h"
#include "app/state_dump.h"
#include "engine/core/log.h"
#include "engine/store/player_prefs.h"
#include "tests/engine/store/temp_dir.h"

namespace fs = std::filesystem;

namespace {

Options menuOptions(const std::string& dataDir) {
    Options o;
    o.mode = Options::Mode::Headless;
    o.contentDir = std::string(TB_SOURCE_DIR) + "/content";
    o.dataDir = dataDir;
    o.scene = "MainMenu";
    o.quiet = true;
    return o;
}

std::string logText() {
    std::string text;
    for (const auto& e : eng::Log::entries()) text += e.text + "\n";
    return text;
}

// Starts the game on `options` (prepared on a second thread first, or not), runs the main menu
// for two seconds with a press of its settings button and returns the whole state dump.
nlohmann::json menuRun(const Options& options, bool prepared) {
    eng::Log::clear();
    GameRuntime rt;
    if (prepared) rt.prepare(options);
    std::string err;
    EXPECT_TRUE(rt.start(options, &err)) << err;
    HeadlessRunner runner(rt);
    std::string scriptError;
    auto script = parseScript("0.5 press SettingsBtn\n", "test.script", &scriptError);
    EXPECT_TRUE(script) << scriptError;
    if (script) runner.setScript(*script);
    runner.run(120, 60);
    return dumpState(rt);
}

}  // namespace

TEST(GameRuntimeTest, APreparedStartRunsTheMenuAsAPlainStartDoes) {
    // Each run gets a store of its own holding the same saved values (the menu writes to it).
    tbtest::TempDir first, second;
    for (const tbtest::TempDir* dir : {&first, &second}) {
        eng::SettingsStore store;
        ASSERT_TRUE(store.open(dir->str()));
        store.setInt("coins", 4321);
        store.flush();
    }
    nlohmann::json prepared = menuRun(menuOptions(first.str()), true);
    nlohmann::json plain = menuRun(menuOptions(second.str()), false);
    EXPECT_EQ(prepared["store"]["coins"], 4321);
    EXPECT_EQ(prepared["scene"], "MainMenu");
    EXPECT_GT(prepared["objects"].size(), 10u);
    EXPECT_EQ(prepared.dump(), plain.dump());
}

TEST(GameRuntimeTest, StoreFaultsMetWhilePreparingAreReportedAsWithoutPreparing) {
    struct Case {
        const char* what;
        std::function<std::string(const tbtest::TempDir&)> makeDataDir;
        const char* logged;
        bool saves;
    } cases[] = {
        {"a damaged database",
         [](const tbtest::TempDir& d) {
             std::ofstream(d.file("settings.db"), std::ios::binary)
                 << std::string(4096, '\x7f') << "not a database";
             return d.str();
         },
         "is damaged", true},
        {"a data folder that is a file",
         [](const tbtest::TempDir& d) {
             std::ofstream(d.file("plain-file")) << "x";
             return d.file("plain-file");
         },
         "cannot create data directory", false},
    };
    for (const Case& c : cases) {
        for (bool prepared : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (prepared ? ", prepared" : ", plain"));
            tbtest::TempDir dir;
            Options o = menuOptions(c.makeDataDir(dir));
            o.scene = "Splash";
            eng::Log::clear();
            GameRuntime rt;
            if (prepared) rt.prepare(o);
            std::string err;
            ASSERT_TRUE(rt.start(o, &err)) << err;
            EXPECT_NE(logText().find(c.logged), std::string::npos) << logText();
            EXPECT_EQ(rt.store().canSave(), c.saves);
            eng::PlayerPrefs::SetInt("coins", 7);
            rt.shutdown();
            if (c.saves) {
                eng::SettingsStore again;
                ASSERT_TRUE(again.open(o.dataDir));
                EXPECT_EQ(again.getInt("coins", 0), 7);
            }
        }
    }
}

TEST(GameRuntimeTest, APreparationThatIsNeverStartedEndsCleanly) {
    // The window did not open: the runtime goes without a start, its thread joined.
    tbtest::TempDir dir;
    {
        GameRuntime rt;
        rt.prepare(menuOptions(dir.str()));
    }
    GameRuntime rt;
    std::string err;
    EXPECT_TRUE(rt.start(menuOptions(dir.str()), &err)) << err;
}
