// The settings store reading values it did not write: a settings table filled with arbitrary
// keys and values of any SQLite type (text that is not UTF-8, blobs, reals, NULLs, integers out
// of range), or an arbitrary file where the database should be. The store must open it (or set
// it aside and start empty), serve every value, save, and the prefs command must list and read
// what it holds.
//
// Input: a first byte whose low bit picks the form. Raw form: the rest is the database file.
// Rows form: records of [kind][key length][key][value length][value], where kind's bits pick
// the type of is_int, int_value and text_value.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/prefs_command.h"
#include "engine/core/log.h"
#include "engine/store/settings_store.h"
#include "fuzz/fuzz_support.h"

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    std::string bytes(size_t n) {
        n = std::min(n, size - at);
        std::string s(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return s;
    }
};

// Binds a value of the SQLite type `type` (0 NULL, 1 integer, 2 real, 3 text, 4 blob) made
// from `bytes`.
void bindValue(sqlite3_stmt* st, int column, int type, const std::string& bytes) {
    switch (type % 5) {
        case 0:
            sqlite3_bind_null(st, column);
            break;
        case 1: {
            sqlite3_int64 v = 0;
            std::memcpy(&v, bytes.data(), std::min(bytes.size(), sizeof v));
            sqlite3_bind_int64(st, column, v);
            break;
        }
        case 2: {
            double v = 0;
            std::memcpy(&v, bytes.data(), std::min(bytes.size(), sizeof v));
            sqlite3_bind_double(st, column, v);
            break;
        }
        case 3:
            sqlite3_bind_text(st, column, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        default:
            sqlite3_bind_blob(st, column, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
    }
}

// A settings table without the store's constraints, so that any type can sit in any column.
bool writeRows(const std::string& path, Reader& in) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    // Only the store's own writes need to reach the disk.
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE settings(key, is_int, int_value, text_value)", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO settings VALUES(?1, ?2, ?3, ?4)", -1, &st, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int rows = 0; in.more() && rows < 64; ++rows) {
        uint8_t kind = in.byte();
        std::string key = in.bytes(in.byte());
        std::string value = in.bytes(in.byte());
        bindValue(st, 1, (kind & 0x80) ? 4 : 3, key);  // keys as text, now and then as a blob
        bindValue(st, 2, 1, std::string(1, char(kind & 0x01)));
        bindValue(st, 3, (kind >> 1) & 0x07, value);
        bindValue(st, 4, (kind >> 4) & 0x07, value);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tbfuzz::ScratchDir scratch;
    const std::string dir = scratch.file("store");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/" + eng::SettingsStore::kFileName;
    eng::Log::clear();

    Reader in{data, size};
    if (in.byte() & 1) {
        if (!writeRows(path, in)) return 0;
    } else {
        scratch.write("store/" + std::string(eng::SettingsStore::kFileName),
                      tbfuzz::asText(data + in.at, size - in.at));
    }

    std::vector<std::string> keys;
    {
        eng::SettingsStore store;
        store.open(dir);
        for (const eng::StoreEntry& e : store.entries()) {
            keys.push_back(e.key);
            if (store.hasKey(e.key) != true) {
                std::fprintf(stderr, "a listed key is not in the store\n");
                std::abort();
            }
            (void)store.getInt(e.key);
            (void)store.getString(e.key);
        }
        store.setInt("fuzz_written", int(keys.size()));
        store.flush();
    }

    std::ostringstream out, err;
    runPrefsCommand({"--data-dir", dir, "list"}, out, err);
    if (!keys.empty()) runPrefsCommand({"--data-dir", dir, "get", keys.front()}, out, err);
    return 0;
}
