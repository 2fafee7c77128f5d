/*
 * Checks the bike game's eight integer settings, which live as plain keys in PlayerPrefs and are
 * reached through snapshot objects. Preferences::Instance reads the store at the moment of the
 * call, and writing one setting to a fresh store writes and flushes all eight. A shared table
 * pairs each key and default with a getter and a setter; the tests walk it and compare the object,
 * the open store and a second store opened on the same folder. The last two tests need no disk:
 * one uses the in-memory store, the other checks how numbered keys are spelled.
 */
#include "persistence/preferences.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "engine/store/player_prefs.h"
#include "engine/store/settings_store.h"
#include "persistence/store_keys.h"
#include "tests/engine/store/temp_dir.h"

using game::Preferences;

namespace {

// Each test runs against a real store on disk, so "saved" means "flushed to the file".
class PreferencesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::setEcho(false);
        ASSERT_TRUE(store.open(dir.str()));
        eng::PlayerPrefs::setStore(&store);
    }
    // PlayerPrefs holds a pointer to the fixture's store, so it is taken back before that store is
    // destroyed.
    void TearDown() override {
        eng::PlayerPrefs::setStore(nullptr);
        eng::Log::setEcho(true);
    }
    // What a later run of the game would find.
    std::vector<eng::StoreEntry> onDisk() {
        // Opened anew on the same folder, so it sees only what has been flushed and not what the
        // first store holds in memory.
        eng::SettingsStore other;
        EXPECT_TRUE(other.open(dir.str()));
        return other.entries();
    }

    // Declared before the store, so the folder outlives it: members are destroyed in reverse
    // order.
    tbtest::TempDir dir;
    eng::SettingsStore store;
};

// The getter and setter share one overloaded name in Preferences, so the table holds them as
// functions that call the right one.
struct Property {
    const char* key;
    int def;
    std::function<int(const Preferences&)> get;
    std::function<void(Preferences&, int)> set;
};

// A new setting needs a row here and a change to the counts of 8 and 10 entries expected below;
// the loops then cover it.
const std::vector<Property>& properties() {
    static const std::vector<Property> table = {
        {"level", 1, [](auto& p) { return p.Level(); }, [](auto& p, int v) { p.Level(v); }},
        {"levelUnlock", 1, [](auto& p) { return p.LevelUnlock(); },
         [](auto& p, int v) { p.LevelUnlock(v); }},
        {"rateUs", 1, [](auto& p) { return p.RateUs(); }, [](auto& p, int v) { p.RateUs(v); }},
        {"control", 1, [](auto& p) { return p.Control(); }, [](auto& p, int v) { p.Control(v); }},
        {"sound", 1, [](auto& p) { return p.SoundStatus(); },
         [](auto& p, int v) { p.SoundStatus(v); }},
        {"quality", 0, [](auto& p) { return p.QualityStatus(); },
         [](auto& p, int v) { p.QualityStatus(v); }},
        {"bike", 0, [](auto& p) { return p.BikeId(); }, [](auto& p, int v) { p.BikeId(v); }},
        {"coins", 1000, [](auto& p) { return p.Coins(); }, [](auto& p, int v) { p.Coins(v); }},
    };
    return table;
}

void expectDefaults(const Preferences& p) {
    for (const auto& prop : properties()) EXPECT_EQ(prop.get(p), prop.def) << prop.key;
}

TEST_F(PreferencesTest, FreshStoreGivesDefaultsAndStoresNothingUntilTheFirstWrite) {
    expectDefaults(Preferences::Instance());
    expectDefaults(Preferences::Instance());
    EXPECT_EQ(store.size(), 0u);
    EXPECT_TRUE(onDisk().empty());

    Preferences::Instance().SoundStatus(0);

    // All eight keys are written, and flushed, by a write of one of them.
    auto entries = onDisk();
    ASSERT_EQ(entries.size(), 8u);
    for (const auto& prop : properties()) {
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const auto& e) { return e.key == prop.key; });
        ASSERT_NE(it, entries.end()) << prop.key;
        EXPECT_TRUE(it->isInt) << prop.key;
        EXPECT_EQ(it->intValue, std::string(prop.key) == "sound" ? 0 : prop.def) << prop.key;
    }
}

// Each property is stored under its own key and read back through a different Instance.
TEST_F(PreferencesTest, EachPropertyWritesItsKeyAndAnotherInstanceReadsIt) {
    // The values run from 11 to 18, all different and none a default, so a setting written to a
    // wrong key shows up.
    int value = 11;
    for (const auto& prop : properties()) {
        auto writer = Preferences::Instance();
        prop.set(writer, value);
        EXPECT_EQ(prop.get(writer), value) << prop.key;
        EXPECT_EQ(prop.get(Preferences::Instance()), value) << prop.key;
        EXPECT_EQ(store.getInt(prop.key, -999), value) << prop.key;
        ++value;
    }
    // Every earlier write is still there: no write put back a default over another key.
    value = 11;
    const auto now = Preferences::Instance();
    for (const auto& prop : properties()) EXPECT_EQ(prop.get(now), value++) << prop.key;
}

TEST_F(PreferencesTest, InstanceReadsTheStoreAfreshEachTime) {
    auto held = Preferences::Instance();
    eng::PlayerPrefs::SetInt("coins", 250);
    eng::PlayerPrefs::SetInt("level", 42);  // out of any level list: passed on unchanged
    eng::PlayerPrefs::SetInt("bike", -3);
    EXPECT_EQ(held.Coins(), 1000);  // a held object is a snapshot
    auto fresh = Preferences::Instance();
    EXPECT_EQ(fresh.Coins(), 250);
    EXPECT_EQ(fresh.Level(), 42);
    EXPECT_EQ(fresh.BikeId(), -3);

    // The usual update: read one Instance, write another.
    Preferences::Instance().Coins(Preferences::Instance().Coins() + 1000);
    // 250 from the store plus 1000; starting from the old 1000 in held would give 2000.
    EXPECT_EQ(Preferences::Instance().Coins(), 1250);
}

TEST_F(PreferencesTest, AfterAnotherDeleteAllTheDefaultsComeBackAndNothingIsWrittenBack) {
    Preferences::Instance().Coins(5);
    Preferences::Instance().Level(7);
    eng::PlayerPrefs::DeleteAll();  // as the template currency's clear operation does
    eng::PlayerPrefs::Save();

    // The defaults are for reading only: neither this Instance nor its getters may bring the
    // deleted keys back.
    auto p = Preferences::Instance();
    EXPECT_EQ(p.Coins(), 1000);
    EXPECT_EQ(p.Level(), 1);
    expectDefaults(p);
    EXPECT_EQ(store.size(), 0u);
    EXPECT_TRUE(onDisk().empty());
}

TEST_F(PreferencesTest, ResetDeletesEveryKeyFlushesAndReloadsDefaults) {
    auto p = Preferences::Instance();
    p.Coins(3);
    p.LevelUnlock(12);
    eng::PlayerPrefs::SetInt(game::keys::kTotalCurrency, 80);
    eng::PlayerPrefs::SetString(game::keys::kLevelName, "ForestLevel3");
    eng::PlayerPrefs::Save();
    // The eight settings, written together, and the two keys set directly above.
    ASSERT_EQ(onDisk().size(), 10u);

    // Reset works on the object as well as the store, so p itself gives the defaults without a new
    // Instance. It also deletes the two keys that Preferences has no property for.
    p.Reset();
    expectDefaults(p);
    EXPECT_EQ(store.size(), 0u);
    EXPECT_TRUE(onDisk().empty());
}

TEST_F(PreferencesTest, CoinsAndTotalCurrencyAreIndependent) {
    eng::PlayerPrefs::SetInt(game::keys::kTotalCurrency, 300);
    Preferences::Instance().Coins(0);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(game::keys::kTotalCurrency), 300);
    eng::PlayerPrefs::SetInt(game::keys::kTotalCurrency, 10);
    EXPECT_EQ(Preferences::Instance().Coins(), 0);
}

TEST(PreferencesInMemory, WorksWithoutAnyStoreSet) {
    // A null store selects the built-in one in memory, which outlives the test; hence the
    // DeleteAll at both ends.
    eng::PlayerPrefs::setStore(nullptr);
    eng::PlayerPrefs::DeleteAll();
    expectDefaults(Preferences::Instance());
    Preferences::Instance().Coins(77);
    EXPECT_EQ(Preferences::Instance().Coins(), 77);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("coins"), 77);
    eng::PlayerPrefs::DeleteAll();
}

TEST(StoreKeys, NumberedKeysAreTextThenDigits) {
    using namespace game::keys;
    // Saved progress is found only under these exact spellings, so the expected texts have to stay
    // letter for letter, "Pucharse" included. Numbers are not padded: 0 gives "Level_0".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {levelStars(0), "Level_0"},
        {levelStars(79), "Level_79"},
        {playerPurchased(3), "Player_Pucharse_status_of_3"},
        {bikeUnlock(0), "Bike0unlock"},
        {bikeUnlock(12), "Bike12unlock"},
        {bestScore("AirportLevel1"), "AirportLevel1BestScore"},
        {tryCount(80), "TryCount_Level_80"},
    };
    for (const auto& [got, expected] : cases) EXPECT_EQ(got, expected);
}

}  // namespace
