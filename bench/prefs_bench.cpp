// Cost of saving the bike game's preferences: a property write saves all eight keys and flushes
// them to the settings database (the target is under 2 ms), against the same writes to the
// in-memory store and against raw single-transaction SQLite writes of eight rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/player_prefs.h"
#include "engine/store/settings_store.h"
#include "persistence/preferences.h"

namespace fs = std::filesystem;

namespace {

// Under the working directory (the build folder, on the same disk a player's data folder would
// be on), not under a temp folder that may live in memory.
struct BenchDir {
    BenchDir() {
        std::string tmpl = (fs::current_path() / "prefs-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        path = tmpl;
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

void addLatencyCounters(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["max_us"] = us.back();
}

void BM_PreferencesWrite_Flushed(benchmark::State& state) {
    eng::Log::setEcho(false);
    BenchDir dir;
    eng::SettingsStore store;
    if (!store.open(dir.path)) state.SkipWithError("cannot open store");
    eng::PlayerPrefs::setStore(&store);
    std::vector<double> us;
    int coins = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        game::Preferences::Instance().Coins(++coins);  // load, 8 writes, flush
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    eng::PlayerPrefs::setStore(nullptr);
    if (store.getInt("coins") != coins) state.SkipWithError("write lost");
    addLatencyCounters(state, us);
}
BENCHMARK(BM_PreferencesWrite_Flushed)->Unit(benchmark::kMicrosecond);

void BM_PreferencesWrite_InMemory(benchmark::State& state) {
    eng::PlayerPrefs::setStore(nullptr);
    eng::PlayerPrefs::DeleteAll();
    int coins = 0;
    for (auto _ : state) game::Preferences::Instance().Coins(++coins);
    benchmark::DoNotOptimize(eng::PlayerPrefs::GetInt("coins"));
    eng::PlayerPrefs::DeleteAll();
}
BENCHMARK(BM_PreferencesWrite_InMemory)->Unit(benchmark::kMicrosecond);

// Eight INSERT OR REPLACE in one transaction with prepared statements, WAL journal, with the
// given synchronous mode: what the store costs over bare SQLite, and what FULL costs over NORMAL.
void rawSqlite(benchmark::State& state, const char* syncPragma) {
    BenchDir dir;
    sqlite3* db = nullptr;
    sqlite3_open((dir.path + "/raw.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, syncPragma, nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, is_int INTEGER NOT NULL, "
                 "int_value INTEGER NOT NULL DEFAULT 0, text_value TEXT NOT NULL DEFAULT '') "
                 "WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT OR REPLACE INTO settings(key, is_int, int_value, text_value) "
                       "VALUES(?1, 1, ?2, '')",
                       -1, &put, nullptr);
    const char* keys[] = {"level", "levelUnlock", "rateUs", "control",
                          "sound", "quality",     "bike",   "coins"};
    std::vector<double> us;
    int v = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        ++v;
        for (const char* k : keys) {
            sqlite3_bind_text(put, 1, k, -1, SQLITE_STATIC);
            sqlite3_bind_int(put, 2, v);
            if (sqlite3_step(put) != SQLITE_DONE) state.SkipWithError("step failed");
            sqlite3_reset(put);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("commit failed");
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    sqlite3_finalize(put);
    sqlite3_close(db);
    addLatencyCounters(state, us);
}
void BM_RawSqlite8Rows_SyncFull(benchmark::State& s) {
    rawSqlite(s, "PRAGMA synchronous=FULL");
}
void BM_RawSqlite8Rows_SyncNormal(benchmark::State& s) {
    rawSqlite(s, "PRAGMA synchronous=NORMAL");
}
BENCHMARK(BM_RawSqlite8Rows_SyncFull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSqlite8Rows_SyncNormal)->Unit(benchmark::kMicrosecond);

// Start-up: opening a store of 200 keys (integrity check, schema check, load).
void BM_StoreOpen200Keys(benchmark::State& state) {
    eng::Log::setEcho(false);
    BenchDir dir;
    {
        eng::SettingsStore store;
        store.open(dir.path);
        for (int i = 0; i < 200; ++i) store.setInt("Level_" + std::to_string(i), i);
        store.flush();
    }
    for (auto _ : state) {
        eng::SettingsStore store;
        if (!store.open(dir.path) || store.size() != 200) state.SkipWithError("open failed");
    }
}
BENCHMARK(BM_StoreOpen200Keys)->Unit(benchmark::kMicrosecond);

}  // namespace
