/*
 * Checks the settings store against real files: what a reopened store reads back, when changes
 * reach the disk, and what happens to files that are damaged, foreign, locked or write-protected.
 * Most tests write through one store, then open another, or the same one again, on the same
 * folder, so that values come from the file and not from memory. Some prepare the file with raw
 * bytes or direct SQLite calls, and two use a child process, to be killed or to give up root
 * rights. The last tests cover the static preferences front end and the choice of the default
 * folder, which both touch state shared by the whole process and put it back.
 */
#include "engine/store/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/core/log.h"
#include "engine/store/data_dir.h"
#include "engine/store/player_prefs.h"
#include "tests/engine/store/temp_dir.h"

namespace fs = std::filesystem;
using eng::SettingsStore;

namespace {

// Reads in binary so that bytes compare exactly. A file that cannot be opened reads as an empty
// string, so compare against contents known to exist.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file, so no tail of longer old contents remains.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Lists the full paths of damaged databases that were renamed in dir, sorted because directory
// order is unspecified.
std::vector<std::string> movedAside(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        // rfind with position 0 tests for a prefix. Names containing -wal are skipped, so a
        // write-ahead log moved along with its database does not count as a second damaged file.
        if (name.rfind("settings.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos)
            out.push_back(e.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::setEcho(false);
        // Entries left by an earlier test could otherwise satisfy a check on the log.
        eng::Log::clear();
    }
    void TearDown() override {
        // Set TB_SHOW_LOG to any value to print what the store logged during each test.
        if (std::getenv("TB_SHOW_LOG"))
            for (const auto& e : eng::Log::entries()) std::printf("LOG %s\n", e.text.c_str());
        eng::Log::setEcho(true);
    }

    tbtest::TempDir dir;
};

TEST_F(SettingsStoreTest, ValuesOfBothTypesSurviveReopen) {
    // INT_MIN and INT_MAX show that the full int range comes back without being narrowed.
    const std::vector<std::pair<std::string, int>> ints = {
        {"zero", 0}, {"neg", -1}, {"min", INT_MIN}, {"max", INT_MAX}, {"", 42}};
    // The nul entry passes its length, 3, because a plain C string would end after the a. The
    // entries with quotes come back unchanged only if keys and values are not run as SQL text.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},
        {"unicode", "Forêt — 森"},
        {"nul", std::string("a\0b", 3)},
        {"quote'); DROP TABLE settings; --", "x'); DELETE FROM settings; --"},
        {"multi\nline\tkey", "line1\nline2"}};
    {
        // The inner block destroys this store before the next one opens the same folder.
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.str()));
        for (const auto& [k, v] : ints) store.setInt(k, v);
        for (const auto& [k, v] : strings) store.setString(k, v);
        ASSERT_TRUE(store.flush());
    }
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.str()));
    // Five ints and five strings make 10 entries, so no key was lost or merged with another.
    ASSERT_EQ(store.size(), ints.size() + strings.size());
    for (const auto& [k, v] : ints) {
        EXPECT_TRUE(store.hasKey(k)) << k;
        // None of the stored ints is 7, so a default returned by mistake shows up.
        EXPECT_EQ(store.getInt(k, 7), v) << k;
        EXPECT_EQ(store.getString(k, "def"), "def") << k;  // wrong type reads as the default
    }
    for (const auto& [k, v] : strings) {
        EXPECT_EQ(store.getString(k, "def"), v) << k;
        EXPECT_EQ(store.getInt(k, 7), 7) << k;
    }
    auto entries = store.entries();
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                               [](const auto& a, const auto& b) { return a.key < b.key; }));
    EXPECT_FALSE(store.hasKey("missing"));
    EXPECT_EQ(store.getInt("missing", -3), -3);
    EXPECT_EQ(store.getString("missing", "none"), "none");
}

TEST_F(SettingsStoreTest, KeyHoldsOneTypeAtATime) {
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.str()));
    // Each key is written with one type and then the other, in both directions. The later write
    // must replace the earlier one, leaving 2 entries and not 4.
    store.setInt("k", 5);
    store.setString("k", "five");
    store.setString("j", "six");
    store.setInt("j", 6);
    ASSERT_TRUE(store.flush());
    // Closing and reopening makes the checks below read what the file holds.
    store.close();

    ASSERT_TRUE(store.open(dir.str()));
    ASSERT_EQ(store.entries().size(), 2u);
    auto k = store.entry("k");
    auto j = store.entry("j");
    ASSERT_TRUE(k && j);
    EXPECT_FALSE(k->isInt);
    EXPECT_EQ(k->stringValue, "five");
    // The old int 5 must be gone, not merely hidden behind the string.
    EXPECT_EQ(store.getInt("k", -1), -1);
    EXPECT_TRUE(j->isInt);
    EXPECT_EQ(j->intValue, 6);
    EXPECT_EQ(store.getString("j", "-"), "-");
}

// Only flush() reaches the file; deletions are written like any other change.
TEST_F(SettingsStoreTest, ChangesReachTheFileOnlyAtFlush) {
    SettingsStore writer;
    ASSERT_TRUE(writer.open(dir.str()));
    writer.setInt("a", 1);
    writer.setString("b", "two");
    {
        // Opened while the writer is still open and has two unsaved changes, which must not be
        // visible here.
        SettingsStore reader;
        ASSERT_TRUE(reader.open(dir.str()));
        EXPECT_EQ(reader.size(), 0u);
    }
    ASSERT_TRUE(writer.flush());
    EXPECT_FALSE(writer.hasPendingChanges());
    {
        SettingsStore reader;
        ASSERT_TRUE(reader.open(dir.str()));
        EXPECT_EQ(reader.getInt("a"), 1);
        EXPECT_EQ(reader.getString("b"), "two");
    }

    writer.deleteKey("a");
    ASSERT_TRUE(writer.flush());
    {
        SettingsStore reader;
        ASSERT_TRUE(reader.open(dir.str()));
        EXPECT_FALSE(reader.hasKey("a"));
        EXPECT_TRUE(reader.hasKey("b"));
    }

    // The order of these calls counts: deleteAll drops the unsaved c as well as the saved b, and
    // d, set afterwards, must survive it. That leaves a size of 1, both in memory and in the file.
    writer.setInt("c", 3);
    writer.deleteAll();
    writer.setInt("d", 4);
    EXPECT_EQ(writer.size(), 1u);
    ASSERT_TRUE(writer.flush());
    {
        SettingsStore reader;
        ASSERT_TRUE(reader.open(dir.str()));
        auto entries = reader.entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].key, "d");
        EXPECT_EQ(entries[0].intValue, 4);
    }

    writer.setInt("e", 5);
    writer.close();  // an orderly close keeps what was written
    SettingsStore reader;
    ASSERT_TRUE(reader.open(dir.str()));
    EXPECT_EQ(reader.getInt("e"), 5);
}

// The browser build copies the file to the page's storage when the listener hears of a save:
// it must hear of every flush that wrote, and of nothing else.
TEST_F(SettingsStoreTest, SavedListenerHearsEachFlushThatWroteTheFile) {
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.str()));
    int saves = 0;
    store.setSavedListener([&] { ++saves; });
    // A flush with nothing to write still succeeds, but must not call the listener.
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(saves, 0) << "nothing pending, nothing written";
    store.setInt("coins", 2000);
    store.setString("LevelName", "Level_2");
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(saves, 1) << "one flush, one save, however many keys";
    // The key is already in the file, so deleting it is a change that close has to write, which
    // makes the second save.
    store.deleteKey("coins");
    store.close();  // closing flushes what is pending
    EXPECT_EQ(saves, 2);

    SettingsStore memoryOnly;  // never opened: nothing reaches a file
    memoryOnly.setSavedListener([&] { ++saves; });
    memoryOnly.setInt("coins", 1);
    // A store that was never opened reports success here, unlike one whose open failed, where
    // flush returns false.
    EXPECT_TRUE(memoryOnly.flush());
    EXPECT_EQ(saves, 2);
}

// The game and the prefs command may have the same file open: a flush writes what this store
// changed and leaves the keys others wrote alone.
TEST_F(SettingsStoreTest, FlushKeepsKeysWrittenByAnotherStore) {
    SettingsStore game, tool;
    ASSERT_TRUE(game.open(dir.str()));
    game.setInt("coins", 10);
    ASSERT_TRUE(game.flush());
    ASSERT_TRUE(tool.open(dir.str()));
    // The game opened the file before this key existed, so its own copy lacks level. If its next
    // flush rewrote the whole table from memory, level would be lost.
    tool.setInt("level", 9);
    ASSERT_TRUE(tool.flush());
    game.setInt("sound", 0);
    ASSERT_TRUE(game.flush());

    SettingsStore check;
    ASSERT_TRUE(check.open(dir.str()));
    EXPECT_EQ(check.getInt("coins"), 10);
    EXPECT_EQ(check.getInt("level"), 9);
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(check.getInt("sound", -1), 0);
}

TEST_F(SettingsStoreTest, FlushedWritesSurviveSigkillAndUnflushedOnesDoNot) {
    // The child sends one byte through this pipe once its flush and its later, unflushed changes
    // are done. The parent waits for that byte before killing it, so no sleep or timing guess is
    // needed.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        SettingsStore store;
        // _exit leaves without running destructors or exit handlers, so the child does not go on
        // into the rest of the test program it was forked from. The different codes show which
        // step failed.
        if (!store.open(dir.str())) _exit(3);
        store.setInt("coins", 1500);
        store.setString("LevelName", "ForestLevel1");
        store.setInt("gone", 1);
        if (!store.flush()) _exit(4);
        store.setInt("coins", 99);  // changed after the flush
        store.setInt("late", 1);
        store.deleteKey("gone");
        store.setString("LevelName", "WaterLevel2");
        if (write(ready[1], "x", 1) != 1) _exit(5);
        pause();  // killed here, store still open and never closed
        _exit(6);
    }
    // The parent must close its own write end. Otherwise read would block forever if the child
    // died early, since the pipe would still have a writer.
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1) << "child failed before its flush";
    close(ready[0]);
    // SIGKILL cannot be caught, so the child's store gets no chance to flush in its destructor.
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Confirms that the signal ended the child, and not one of its own _exit calls.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    SettingsStore store;
    ASSERT_TRUE(store.open(dir.str()));
    auto entries = store.entries();
    // The flushed state has exactly coins, LevelName and gone. The later deletion of gone and the
    // new key late were only in the child's memory.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(store.getInt("coins"), 1500);
    EXPECT_EQ(store.getString("LevelName"), "ForestLevel1");
    EXPECT_TRUE(store.hasKey("gone"));
    EXPECT_FALSE(store.hasKey("late"));
    // A file left behind by a killed process must be opened normally, not treated as damaged.
    EXPECT_TRUE(movedAside(dir.str()).empty());
}

// Makes the file damaged in a given way; the original bytes must end up in the moved file.
struct Damage {
    // Becomes the last part of the test's name, so it may hold only characters that GoogleTest
    // accepts there.
    const char* name;
    // Returns void because the ASSERT macros used in these functions can only return from a void
    // function.
    void (*make)(const std::string& dbPath);
};

void notADatabase(const std::string& path) {
    writeFile(path, "this is a text file that someone saved over the settings\n");
}

void corruptedPage(const std::string& path) {
    {
        // Closed at the end of the block, so the bytes are read and edited with no store holding
        // the file.
        SettingsStore store;
        ASSERT_TRUE(store.open(fs::path(path).parent_path().string()));
        for (int i = 0; i < 400; ++i)
            store.setString("key" + std::to_string(i), std::string(40, 'v'));
        ASSERT_TRUE(store.flush());
    }
    std::string bytes = readFile(path);
    // 400 values of 40 characters are 16000 bytes before keys and overhead, more than the 12288
    // asked for here. This ensures that page 2 exists and lies well inside the file.
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // Keep the header (page 1) intact so SQLite accepts the file, and scribble over page 2.
    for (std::size_t i = 4096; i < 4096 + 600; ++i) bytes[i] = char(0xA5);
    writeFile(path, bytes);
}

// Readable, so only the integrity check finds it: one key edited in place breaks the key order.
void keysOutOfOrder(const std::string& path) {
    {
        // Numbers from 100 to 399 give every key six characters, so the replacement below can have
        // the same length.
        SettingsStore store;
        ASSERT_TRUE(store.open(fs::path(path).parent_path().string()));
        for (int i = 100; i < 400; ++i)
            store.setString("key" + std::to_string(i), std::string(40, 'v'));
        ASSERT_TRUE(store.flush());
    }
    std::string bytes = readFile(path);
    auto at = bytes.find("key200");
    ASSERT_NE(at, std::string::npos);
    // Six bytes replace six, so no offset in the file shifts. The edited key now sorts after
    // key399 while still standing in the place of key200.
    bytes.replace(at, 6, "zzz200");
    writeFile(path, bytes);
}

// Builds a valid database whose settings table has other columns. Having a table of that name
// makes it count as a damaged settings file, while a database without one is left alone.
void foreignSchema(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE settings(name TEXT, data BLOB);"
                           "INSERT INTO settings VALUES('a', x'00ff');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// SetUp, TearDown and dir come from the first base, and GetParam from the second.
class DamagedFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, IsMovedAsideReportedAndReplacedByAnEmptyStore) {
    const std::string db = dir.file("settings.db");
    GetParam().make(db);
    // A failed ASSERT inside make returns only from make, so the test has to stop itself here.
    if (HasFatalFailure()) return;
    // Read before open, because opening is what moves the file.
    const std::string original = readFile(db);

    SettingsStore store;
    ASSERT_TRUE(store.open(dir.str()));
    EXPECT_EQ(store.size(), 0u);

    auto moved = movedAside(dir.str());
    ASSERT_EQ(moved.size(), 1u);
    // Compared inside EXPECT_TRUE, so a mismatch does not print thousands of raw bytes.
    EXPECT_TRUE(readFile(moved[0]) == original) << "moved file differs from the damaged one";
    bool reported = false;
    // One single warning must name both the original path and the new one, so that a user can find
    // the old file.
    for (const auto& e : eng::Log::entries())
        reported |= e.level == eng::LogLevel::Warning && e.text.find(db) != std::string::npos &&
                    e.text.find(moved[0]) != std::string::npos;
    EXPECT_TRUE(reported) << "no warning naming " << db << " and " << moved[0];

    // The replacement is a working store.
    store.setInt("coins", 5);
    ASSERT_TRUE(store.flush());
    store.close();
    ASSERT_TRUE(store.open(dir.str()));
    EXPECT_EQ(store.getInt("coins"), 5);
    // Still one: the replacement must not itself be taken for damaged when it is reopened.
    EXPECT_EQ(movedAside(dir.str()).size(), 1u);
}

// The generator names each case after its damage, such as NotADatabase, instead of by index.
INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFileTest,
                         ::testing::Values(Damage{"NotADatabase", notADatabase},
                                           Damage{"CorruptedPage", corruptedPage},
                                           Damage{"KeysOutOfOrder", keysOutOfOrder},
                                           Damage{"ForeignSchema", foreignSchema}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, SecondDamagedFileDoesNotOverwriteTheFirst) {
    const std::string db = dir.file("settings.db");
    writeFile(db, "first broken file, long enough to be a file header......................");
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.str()));
    // The path has to be released before the second broken file is written over the new database.
    store.close();
    writeFile(db, "second broken file, long enough to be a file header.....................");
    ASSERT_TRUE(store.open(dir.str()));

    auto moved = movedAside(dir.str());
    ASSERT_EQ(moved.size(), 2u);
    // Sorted by contents, so the test does not depend on how the moved files are numbered or
    // named.
    std::vector<std::string> contents = {readFile(moved[0]), readFile(moved[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents[0].substr(0, 5), "first");
    EXPECT_EQ(contents[1].substr(0, 6), "second");
}

// A file that cannot be opened is not damaged: it is left where it is, and the store says
// that nothing will be saved instead of pretending.
TEST_F(SettingsStoreTest, UnopenableDatabaseIsLeftAloneAndFlushFails) {
    // A folder in the place of the database makes opening fail whatever the user's rights, even
    // for root. The file inside it shows whether the folder was replaced or emptied.
    fs::create_directory(dir.file("settings.db"));
    writeFile(dir.file("settings.db/keep"), "x");
    SettingsStore store;
    EXPECT_FALSE(store.open(dir.str()));
    EXPECT_TRUE(movedAside(dir.str()).empty());
    EXPECT_TRUE(fs::exists(dir.file("settings.db/keep")));
    EXPECT_TRUE(eng::Log::contains(dir.file("settings.db")));
    // The store still works in memory after a failed open; only saving is refused.
    store.setInt("a", 1);
    EXPECT_EQ(store.getInt("a"), 1);
    EXPECT_FALSE(store.flush());

    SettingsStore blocked;  // data folder path taken by a regular file
    // The data folder itself cannot be created or entered here, so this fails one step earlier
    // than the case above.
    writeFile(dir.file("plain"), "x");
    EXPECT_FALSE(blocked.open(dir.file("plain")));
    EXPECT_FALSE(blocked.flush());
    EXPECT_EQ(readFile(dir.file("plain")), "x");
}

// Names only, sorted, with folders included. Comparing the whole list catches any journal, log or
// moved file left beside the database.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A valid database of some other program (tables, but none called settings) is not ours: it is
// neither moved nor changed, and the store runs in memory, saying so.
TEST_F(SettingsStoreTest, AnotherProgramsDatabaseIsLeftAsItWas) {
    const std::string db = dir.file("settings.db");
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES('x');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
    }
    // Taken after the raw connection is closed, so it is the finished file that must stay the same
    // byte for byte.
    const std::string original = readFile(db);
    SettingsStore store;
    EXPECT_FALSE(store.open(dir.str()));
    EXPECT_FALSE(store.canSave());
    store.setInt("coins", 5);
    EXPECT_EQ(store.getInt("coins"), 5);
    EXPECT_FALSE(store.flush());
    store.close();
    EXPECT_TRUE(readFile(db) == original);
    // Nothing was renamed, and no SQLite side file was left behind.
    EXPECT_EQ(filesIn(dir.str()), std::vector<std::string>{"settings.db"});
    EXPECT_TRUE(eng::Log::contains(db + " is a database of another program"));

    // An empty file (as SQLite leaves a new database) is a new store, not a foreign one.
    fs::create_directories(dir.file("empty"));
    writeFile(dir.file("empty/settings.db"), "");
    // The same store object is used again, so a refused open must not stop a later one from
    // saving.
    ASSERT_TRUE(store.open(dir.file("empty")));
    store.setInt("coins", 7);
    EXPECT_TRUE(store.flush());
}

// A settings file another program holds the write lock of: the player's progress is read from
// it, nothing is written to it, and the store says it cannot save.
TEST_F(SettingsStoreTest, ALockedFileIsReadAndNeverWritten) {
    {
        SettingsStore first;
        ASSERT_TRUE(first.open(dir.str()));
        first.setInt("coins", 4242);
        first.setString("LevelName", "Forest");
        ASSERT_TRUE(first.flush());
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("settings.db").c_str(), &holder), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without writing anything, and other
    // connections may still read.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    SettingsStore store;
    ASSERT_TRUE(store.open(dir.str()));
    EXPECT_TRUE(store.isReadOnly());
    EXPECT_FALSE(store.canSave());
    EXPECT_EQ(store.getInt("coins"), 4242);
    EXPECT_EQ(store.getString("LevelName"), "Forest");
    EXPECT_TRUE(eng::Log::contains("another program holds its lock"));
    // Changes only the copy in memory, and the reopen below must find 4242 again.
    store.setInt("coins", 1);
    EXPECT_FALSE(store.flush());
    store.close();

    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // The lock is gone, so opening again must return to normal saving: being read-only belongs to
    // one opening of the file, not to the store object for good.
    ASSERT_TRUE(store.open(dir.str()));
    EXPECT_FALSE(store.isReadOnly());
    EXPECT_TRUE(store.canSave());
    EXPECT_EQ(store.getInt("coins"), 4242);
}

// A write-protected settings file is read, and not a byte is written in its folder. Root may
// write any file, so as root the check runs in a child process as the user nobody.
TEST_F(SettingsStoreTest, AReadOnlyFileIsReadAndNothingIsWrittenBesideIt) {
    const std::string db = dir.file("settings.db");
    {
        SettingsStore first;
        ASSERT_TRUE(first.open(dir.str()));
        first.setInt("coins", 4242);
        ASSERT_TRUE(first.flush());
    }
    // Establishes that an ordinary close leaves just the database, so any extra file seen later
    // comes from the read-only opening.
    ASSERT_EQ(filesIn(dir.str()), std::vector<std::string>{"settings.db"});
    const std::string original = readFile(db);
    fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The folder stays writable for everyone, including the user the child switches to. If no file
    // appears in it, that is the store's doing and not a lack of rights.
    fs::permissions(dir.str(), fs::perms::all);

    // Returns a number instead of using EXPECT, because a failure recorded in the child would
    // never reach the parent's test result. The numbers are explained in the message of the final
    // check.
    auto check = [&]() -> int {
        SettingsStore store;
        if (!store.open(dir.str())) return 1;
        if (!store.isReadOnly() || store.canSave()) return 2;
        if (store.getInt("coins") != 4242) return 3;
        store.setInt("coins", 1);
        if (store.flush()) return 4;
        store.close();
        if (filesIn(dir.str()) != std::vector<std::string>{"settings.db"}) return 5;
        return 0;
    };
    int result;
    if (geteuid() != 0) {
        result = check();
    } else {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group has to change first, since after setuid the process no longer has the
            // right to change it.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
            _exit(check());
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child ended by a crash has no exit code to read, so this must hold before the status
        // is used.
        ASSERT_TRUE(WIFEXITED(status));
        result = WEXITSTATUS(status);
    }
    EXPECT_EQ(result, 0) << "1 not opened, 2 not read-only, 3 values not read, 4 flush "
                            "claimed success, 5 files written beside it, 10 no user nobody";
    EXPECT_TRUE(readFile(db) == original);
}

TEST_F(SettingsStoreTest, OpenCreatesTheDataFolder) {
    // None of the three folder levels exists yet, so open has to create the parents as well.
    const std::string nested = dir.file("a/b/trialbike");
    SettingsStore store;
    ASSERT_TRUE(store.open(nested));
    store.setInt("x", 1);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(store.path(), nested + "/settings.db");
    EXPECT_TRUE(fs::is_regular_file(nested + "/settings.db"));
}

TEST_F(SettingsStoreTest, PlayerPrefsForwardsToTheCurrentStoreElseToMemory) {
    // The fallback in memory is shared by the whole process, so it is emptied here and again at
    // the end to keep tests independent.
    eng::PlayerPrefs::DeleteAll();
    eng::PlayerPrefs::SetInt("mem", 1);
    EXPECT_TRUE(eng::PlayerPrefs::Save());  // nothing to write, nothing failed
    EXPECT_EQ(eng::PlayerPrefs::GetInt("mem"), 1);

    SettingsStore store;
    ASSERT_TRUE(store.open(dir.str()));
    eng::PlayerPrefs::setStore(&store);
    // Values set before a store was attached stay in memory and are not carried over into it.
    EXPECT_FALSE(eng::PlayerPrefs::HasKey("mem"));
    eng::PlayerPrefs::SetInt("coins", 3);
    eng::PlayerPrefs::SetString("LevelName", "AirportLevel");
    // Set and deleted before any Save, so coins must not turn up in the file.
    eng::PlayerPrefs::DeleteKey("coins");
    eng::PlayerPrefs::SetInt("level", 2);
    EXPECT_TRUE(eng::PlayerPrefs::Save());
    // Detached before the local store is destroyed, or the static pointer would dangle. The lines
    // below show that the memory values are back and that level went only to the store.
    eng::PlayerPrefs::setStore(nullptr);

    EXPECT_EQ(eng::PlayerPrefs::GetInt("mem"), 1);
    EXPECT_FALSE(eng::PlayerPrefs::HasKey("level"));
    SettingsStore check;
    ASSERT_TRUE(check.open(dir.str()));
    EXPECT_FALSE(check.hasKey("coins"));
    EXPECT_EQ(check.getInt("level"), 2);
    EXPECT_EQ(check.getString("LevelName"), "AirportLevel");
    eng::PlayerPrefs::DeleteAll();
}

TEST(DefaultDataDir, FollowsXdgThenHome) {
    // An absolute XDG_DATA_HOME wins. When it is unset or relative, as with relative/data, the
    // folder under HOME is used, so the result does not depend on the working directory.
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"/x/data", "/home/p", "/x/data/trialbike"},
        {std::nullopt, "/home/p", "/home/p/.local/share/trialbike"},
        {"", "/home/p", "/home/p/.local/share/trialbike"},
        {"relative/data", "/home/p", "/home/p/.local/share/trialbike"},
    };
    // Copies the value into a string, because a later setenv or unsetenv may invalidate the
    // pointer that getenv returned. An unset variable becomes nullopt, which put turns back into
    // unset.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto put = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    for (const auto& c : cases) {
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        // EXPECT rather than ASSERT, so a failing case does not return before the environment is
        // restored.
        EXPECT_EQ(eng::defaultDataDir(), c.expected) << c.xdg.value_or("(unset)");
    }
    put("XDG_DATA_HOME", xdg);
    put("HOME", home);
}

}  // namespace
