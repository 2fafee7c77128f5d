/*
 * Runs the prefs command inside the test program with its output streams captured, and checks what
 * it prints, its exit status and what it leaves on disk. Calls go through run, which adds a data
 * folder of the test's own, or through runRaw when the folder argument is itself under test. The
 * fixture keeps no store open, so what one call sets and a later one reads has gone through the
 * file in that folder. Status 0 means done, 1 that a key or store could not be used, and 2 wrong
 * arguments.
 */
#include "app/prefs_command.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/store/settings_store.h"
#include "tests/engine/store/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct Result {
    int status;
    std::string out, err;
};

class PrefsCommandTest : public ::testing::Test {
  protected:
    void SetUp() override { eng::Log::setEcho(false); }
    void TearDown() override { eng::Log::setEcho(true); }

    // The folder goes last, after the test's own words. A case that ends in an option without a
    // value, such as "set k --int", therefore gives that option "--data-dir" as its value and
    // leaves the folder as a stray word.
    Result run(std::vector<std::string> args) {
        args.push_back("--data-dir");
        args.push_back(dataDir);
        return runRaw(args);
    }
    Result runRaw(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        int status = runPrefsCommand(args, out, err);
        return {status, out.str(), err.str()};
    }
    bool dbExists() const { return fs::exists(dataDir + "/settings.db"); }

    tbtest::TempDir dir;
    // Only named and not created here, so a test can tell whether a command made the folder. It is
    // built from dir and has to be declared after it.
    std::string dataDir = dir.str() + "/data";
};

TEST_F(PrefsCommandTest, SetGetListRoundTrip) {
    EXPECT_EQ(run({"set", "level", "--int", "5"}).status, 0);
    EXPECT_EQ(run({"set", "coins", "--int", "-2147483648"}).status, 0);
    EXPECT_EQ(run({"set", "rateUs", "--int", "2147483647"}).status, 0);
    EXPECT_EQ(run({"set", "LevelName", "--string", "Forest\tLevel"}).status, 0);
    // An option's value is taken as it stands, even when it looks like an option.
    EXPECT_EQ(run({"set", "odd", "--string", "--data-dir"}).status, 0);
    EXPECT_EQ(run({"set", "sound", "--string", "x"}).status, 0);
    EXPECT_EQ(run({"set", "sound", "--int", "0"}).status, 0);  // replaces the string

    Result get = run({"get", "level"});
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.out, "5\n");
    // get prints the value as it is, with a real tab; list below writes the tab as a backslash and
    // a t, because tabs separate its columns.
    EXPECT_EQ(run({"get", "LevelName"}).out, "Forest\tLevel\n");

    Result list = run({"list"});
    EXPECT_EQ(list.status, 0);
    // Sorted by character code, so the capital L comes before the small letters.
    EXPECT_EQ(list.out,
              "LevelName\tstring\tForest\\tLevel\n"
              "coins\tint\t-2147483648\n"
              "level\tint\t5\n"
              "odd\tstring\t--data-dir\n"
              "rateUs\tint\t2147483647\n"
              "sound\tint\t0\n");

    // Every change was flushed to the file the game reads.
    eng::SettingsStore store;
    ASSERT_TRUE(store.open(dataDir));
    EXPECT_EQ(store.getInt("level"), 5);
    EXPECT_EQ(store.getString("LevelName"), "Forest\tLevel");
    EXPECT_EQ(store.getInt("sound", -1), 0);
}

TEST_F(PrefsCommandTest, DeleteAndReset) {
    run({"set", "a", "--int", "1"});
    run({"set", "b", "--string", "two"});
    run({"set", "c", "--int", "3"});

    EXPECT_EQ(run({"delete", "b"}).status, 0);
    EXPECT_EQ(run({"list"}).out, "a\tint\t1\nc\tint\t3\n");

    // The key went with the first delete, so the second one fails and names it.
    Result missing = run({"delete", "b"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("\"b\""), std::string::npos);

    EXPECT_EQ(run({"reset"}).status, 0);
    EXPECT_EQ(run({"list"}).out, "");
    eng::SettingsStore store;
    ASSERT_TRUE(store.open(dataDir));
    EXPECT_EQ(store.size(), 0u);
}

TEST_F(PrefsCommandTest, MissingKeyIsReportedAndReadingCreatesNothing) {
    Result get = run({"get", "coins"});
    EXPECT_EQ(get.status, 1);
    EXPECT_EQ(get.out, "");
    EXPECT_NE(get.err.find("coins"), std::string::npos);
    EXPECT_EQ(run({"list"}).status, 0);
    // Checked after a get and a list: only a writing command may create the folder.
    EXPECT_FALSE(fs::exists(dataDir));

    run({"set", "Coins", "--int", "4"});
    EXPECT_EQ(run({"get", "coins"}).status, 1);  // keys are case-sensitive
}

TEST_F(PrefsCommandTest, DataDirMayComeAnywhereAndDefaultsToTheUsersDataFolder) {
    EXPECT_EQ(runRaw({"--data-dir", dataDir, "set", "k", "--int", "1"}).status, 0);
    EXPECT_EQ(runRaw({"set", "j", "--data-dir", dataDir, "--int", "2"}).status, 0);
    EXPECT_EQ(run({"list"}).out, "j\tint\t2\nk\tint\t1\n");

    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may make the pointer from getenv invalid. The variable is put
    // back, or removed if it was not set, before the checks.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", dir.str().c_str(), 1);
    Result r = runRaw({"set", "x", "--int", "9"});
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(fs::exists(dir.str() + "/trialbike/settings.db"));
}

TEST_F(PrefsCommandTest, BadArgumentsPrintUsageAndExit2WithoutTouchingTheStore) {
    // The two long numbers lie one past either end of an int; the last values that fit are
    // accepted in the round-trip test.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"get"},
        {"get", "a", "b"},
        {"get", "a", "--int", "1"},
        {"delete"},
        {"list", "extra"},
        {"reset", "now"},
        {"list", "--verbose"},
        {"set", "k"},
        {"set", "--int", "1"},
        {"set", "k", "--int"},
        {"set", "k", "--string"},
        {"set", "k", "--int", "12x"},
        {"set", "k", "--int", ""},
        {"set", "k", "--int", "1.5"},
        {"set", "k", "--int", "2147483648"},
        {"set", "k", "--int", "-2147483649"},
        {"set", "k", "--int", "1", "--string", "s"},
        {"set", "k", "v", "--int", "1"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const auto& a : args) shown += "[" + a + "]";
        Result r = run(args);
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_NE(r.err.find("usage: trialbike prefs"), std::string::npos) << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_FALSE(dbExists()) << shown;
    }
    // These go through runRaw, as the arguments that run adds would change the case: they would
    // put one more --data-dir behind it.
    EXPECT_EQ(runRaw({"list", "--data-dir"}).status, 2);
    EXPECT_EQ(runRaw({"--data-dir", dataDir, "--data-dir", dataDir, "list"}).status, 2);
    Result help = runRaw({"--help"});
    // Help that was asked for goes to the normal output with status 0; usage after a mistake goes
    // to the error stream with status 2.
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: trialbike prefs"), std::string::npos);
    // Help alone is help; after other words it is an option like any unknown one.
    for (const std::string& option : {"--help", "-h", "--bogus"}) {
        Result r = runRaw({"--data-dir", dataDir, option});
        EXPECT_EQ(r.status, 2) << option;
        EXPECT_NE(r.err.find("unknown option \"" + option + "\""), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << option;
        EXPECT_FALSE(dbExists()) << option;
    }
}

TEST_F(PrefsCommandTest, AFileAsTheFolderAForeignDatabaseOrALockedStoreAreErrors) {
    // A file where the folder should be.
    const std::string file = dir.file("plain");
    { std::ofstream(file) << "not a folder"; }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"list"}, {"get", "coins"}, {"set", "coins", "--int", "1"}}) {
        // A copy of the arguments with the plain file as the folder; run would add dataDir
        // instead.
        Result r = runRaw([&] {
            auto a = args;
            a.insert(a.end(), {"--data-dir", file});
            return a;
        }());
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(r.err.find(file + " is not a folder"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }

    // Another program's database is not read as settings.
    fs::create_directories(dataDir);
    {
        // A valid SQLite file that holds only a foreign table. It is closed before the command
        // opens it, so that the failure comes from the content and not from a lock.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dataDir + "/settings.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(t TEXT)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    EXPECT_EQ(run({"list"}).status, 1);
    EXPECT_EQ(run({"set", "coins", "--int", "1"}).status, 1);
    // Removed so that the next set starts a new store.
    fs::remove(dataDir + "/settings.db");

    // A store another program holds locked is listed, and not changed.
    ASSERT_EQ(run({"set", "coins", "--int", "4242"}).status, 0);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((dataDir + "/settings.db").c_str(), &holder), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once but still lets others read, so list works
    // and set fails until the ROLLBACK.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Result list = run({"list"});
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "coins\tint\t4242\n");
    Result set = run({"set", "coins", "--int", "1"});
    EXPECT_EQ(set.status, 1);
    EXPECT_NE(set.err.find("cannot be written"), std::string::npos) << set.err;
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // The refused set has left the old value in place.
    EXPECT_EQ(run({"get", "coins"}).out, "4242\n");
}

}  // namespace
