#include "engine/store/settings_store.h"

#include <sqlite3.h>

#include <climits>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings("
    "key TEXT PRIMARY KEY NOT NULL, "
    "is_int INTEGER NOT NULL, "
    "int_value INTEGER NOT NULL DEFAULT 0, "
    "text_value TEXT NOT NULL DEFAULT '') WITHOUT ROWID";

// Result codes that mean the file itself is unusable as a database, as opposed to a problem of
// access (locked, read-only, out of space) that must never cost the player the file.
bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string errorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db) {
        const char* msg = sqlite3_errmsg(db);
        if (msg && text != msg) text += std::string(": ") + msg;
    }
    return text;
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

int clampToInt(sqlite3_int64 v) {
    if (v < INT_MIN) return INT_MIN;
    if (v > INT_MAX) return INT_MAX;
    return static_cast<int>(v);
}

bool exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

bool hasContent(const fs::path& p) {
    std::error_code ec;
    auto size = fs::file_size(p, ec);
    return !ec && size > 0;
}

// A file path as the path of a SQLite URI: the characters a URI gives meaning are escaped.
std::string uriPath(const std::string& path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c <= ' ' || c >= 0x7F) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

}  // namespace

SettingsStore::~SettingsStore() {
    close();
}

bool SettingsStore::open(const std::string& dir) {
    close();
    path_ = (fs::path(dir) / kFileName).string();

    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        Log::error("settings store: cannot create data directory " + dir + ": " + ec.message() +
                   "; settings will not be saved");
        openFailed_ = true;
        return false;
    }

    std::string reason;
    OpenResult result = tryOpen(reason);
    if (result == OpenResult::Damaged) {
        if (!moveAside(reason)) {
            openFailed_ = true;
            return false;
        }
        result = tryOpen(reason);
    }
    if (result == OpenResult::Foreign) {
        Log::error("settings store: " + path_ + " is a database of another program (" + reason +
                   "); left it as it is; settings will not be saved");
        openFailed_ = true;
        return false;
    }
    if (result != OpenResult::Ok) {
        Log::error("settings store: cannot open " + path_ + ": " + reason +
                   "; settings will not be saved");
        openFailed_ = true;
        return false;
    }
    return true;
}

SettingsStore::OpenResult SettingsStore::tryOpen(std::string& reason) {
    values_.clear();
    dirty_.clear();
    cleared_ = false;
    readOnly_ = false;

    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
        reason = errorText(db_, code);
        closeDb();
        values_.clear();
        readOnly_ = false;
        return isDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    };
    if (rc != SQLITE_OK) return fail(rc);
    if (sqlite3_db_readonly(db_, "main") == 1 && !hasContent(path_ + "-wal")) {
        // A write-protected file with nothing pending in a journal: read it as an unchanging
        // file, so that SQLite makes no index or journal files beside it either.
        closeDb();
        rc = sqlite3_open_v2(("file:" + uriPath(path_) + "?immutable=1").c_str(), &db_,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another process (the game and the prefs command) may hold the write lock for a moment.
    sqlite3_busy_timeout(db_, 2000);

    // The whole file is checked: a settings database is small, and a fault found now can still
    // be handled by moving the file aside instead of failing at some later save.
    {
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        std::string firstRow;
        int rows = 0;
        while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
            if (rows++ == 0) {
                const unsigned char* t = sqlite3_column_text(check, 0);
                firstRow = t ? reinterpret_cast<const char*>(t) : "";
            }
        }
        sqlite3_finalize(check);
        if (rc != SQLITE_DONE) return fail(rc);
        if (rows != 1 || firstRow != "ok") {
            reason = "integrity check failed: " + firstRow;
            closeDb();
            return OpenResult::Damaged;
        }
    }

    // Look at the schema before changing anything, so a file that is not one of our stores
    // is moved aside, or left, exactly as it was found.
    bool haveTable = false;
    int schemaObjects = 0;
    {
        sqlite3_stmt* q = nullptr;
        rc = sqlite3_prepare_v2(
            db_,
            "SELECT count(*), coalesce(sum(type = 'table' AND name = 'settings'), 0) "
            "FROM sqlite_master",
            -1, &q, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(q);
        if (rc == SQLITE_ROW) {
            schemaObjects = sqlite3_column_int(q, 0);
            haveTable = sqlite3_column_int(q, 1) != 0;
        }
        sqlite3_finalize(q);
        if (rc != SQLITE_ROW) return fail(rc);
    }
    // An empty database (a new file) becomes a store; one with tables of its own is not ours.
    if (!haveTable && schemaObjects > 0) {
        reason = "it has no settings table";
        closeDb();
        return OpenResult::Foreign;
    }

    // A file we may read but not write: write-protected, or another program holds its write
    // lock. Its values are still the player's progress, so they are read; nothing is written.
    std::string readOnlyWhy;
    if (sqlite3_db_readonly(db_, "main") == 1) {
        readOnlyWhy = "the file is read-only";
    } else {
        rc = exec(db_, "BEGIN IMMEDIATE");
        if (rc == SQLITE_OK) {
            exec(db_, "ROLLBACK");
        } else {
            readOnlyWhy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED
                              ? "another program holds its lock"
                              : errorText(db_, rc);
        }
    }
    readOnly_ = !readOnlyWhy.empty();
    constexpr const char* kSelect = "SELECT key, is_int, int_value, text_value FROM settings";
    sqlite3_stmt* select = nullptr;
    if (haveTable) {
        rc = sqlite3_prepare_v2(db_, kSelect, -1, &select, nullptr);
        if (rc != SQLITE_OK) {
            reason = "not a settings database: " + errorText(db_, rc);
            closeDb();
            return (rc & 0xff) == SQLITE_ERROR || isDamage(rc) ? OpenResult::Damaged
                                                               : OpenResult::Failed;
        }
    }

    if (!readOnly_) {
        // WAL keeps a commit to one sequential append; where it is unavailable (some virtual
        // file systems) SQLite stays in rollback-journal mode, which is just as safe.
        rc = exec(db_, "PRAGMA journal_mode=WAL");
        if (rc == SQLITE_OK)
            rc = exec(db_, durability_ == Durability::Scratch ? "PRAGMA synchronous=OFF"
                                                              : "PRAGMA synchronous=FULL");
        if (rc == SQLITE_OK && !haveTable) rc = exec(db_, kSchema);
        if (rc == SQLITE_OK && !select) rc = sqlite3_prepare_v2(db_, kSelect, -1, &select, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(select);
            return fail(rc);
        }
    }
    while (select && (rc = sqlite3_step(select)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        int keyLen = sqlite3_column_bytes(select, 0);
        Value v;
        v.isInt = sqlite3_column_int(select, 1) != 0;
        if (v.isInt) {
            v.intValue = clampToInt(sqlite3_column_int64(select, 2));
        } else {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 3));
            int len = sqlite3_column_bytes(select, 3);
            if (text) v.stringValue.assign(text, len);
        }
        values_[std::string(key ? key : "", key ? keyLen : 0)] = std::move(v);
    }
    if (select) {
        sqlite3_finalize(select);
        if (rc != SQLITE_DONE) return fail(rc);
    }

    if (readOnly_) {
        // Read once, then let go: the store lives in memory from here on.
        closeDb();
        Log::warning("settings store: " + path_ + " cannot be written (" + readOnlyWhy +
                     "); progress is read from it but will not be saved");
        return OpenResult::Ok;
    }

    rc = sqlite3_prepare_v3(db_,
                            "INSERT OR REPLACE INTO settings(key, is_int, int_value, text_value) "
                            "VALUES(?1, ?2, ?3, ?4)",
                            -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_prepare_v3(db_, "DELETE FROM settings WHERE key = ?1", -1,
                            SQLITE_PREPARE_PERSISTENT, &delete_, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    return OpenResult::Ok;
}

bool SettingsStore::moveAside(const std::string& reason) {
    closeDb();
    const std::string base =
        path_ + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = base;
    for (int n = 1; exists(target) || exists(target + "-wal") || exists(target + "-journal"); ++n)
        target = base + "." + std::to_string(n);

    std::error_code ec;
    fs::rename(path_, target, ec);
    if (ec) {
        Log::error("settings store: " + path_ + " is damaged (" + reason +
                   ") and could not be moved aside: " + ec.message() +
                   "; settings will not be saved");
        return false;
    }
    // The journal files belong to the damaged database: keep them beside it, where SQLite
    // would look for them if someone opens the moved file.
    for (const char* suffix : {"-wal", "-journal"}) {
        if (exists(path_ + suffix)) fs::rename(path_ + suffix, target + suffix, ec);
    }
    fs::remove(path_ + "-shm", ec);  // only an index into the WAL, rebuilt on demand
    Log::warning("settings store: " + path_ + " is damaged (" + reason + "); moved it to " +
                 target + " and started with an empty store");
    return true;
}

void SettingsStore::closeDb() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    upsert_ = nullptr;
    delete_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SettingsStore::close() {
    if (db_) flush();
    closeDb();
    values_.clear();
    dirty_.clear();
    cleared_ = false;
    openFailed_ = false;
    readOnly_ = false;
    path_.clear();
}

bool SettingsStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int SettingsStore::getInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.isInt ? it->second.intValue : def;
}

std::string SettingsStore::getString(std::string_view key, const std::string& def) const {
    auto it = values_.find(key);
    return it != values_.end() && !it->second.isInt ? it->second.stringValue : def;
}

void SettingsStore::markDirty(std::string_view key) {
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void SettingsStore::setInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
    it->second.isInt = true;
    it->second.intValue = value;
    it->second.stringValue.clear();
    markDirty(key);
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
    it->second.isInt = false;
    it->second.intValue = 0;
    it->second.stringValue.assign(value);
    markDirty(key);
}

void SettingsStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    markDirty(key);
}

void SettingsStore::deleteAll() {
    values_.clear();
    dirty_.clear();
    cleared_ = true;
}

bool SettingsStore::flush() {
    if (!db_) {
        // An in-memory store has nothing to write; one whose database failed to open, or may
        // not be written, cannot keep its changes and must not claim it did.
        if (openFailed_ || readOnly_) return false;
        dirty_.clear();
        cleared_ = false;
        return true;
    }
    if (!hasPendingChanges()) return true;

    int rc = exec(db_, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK && cleared_) rc = exec(db_, "DELETE FROM settings");
    for (auto k = dirty_.begin(); rc == SQLITE_OK && k != dirty_.end(); ++k) {
        auto it = values_.find(*k);
        sqlite3_stmt* stmt = it != values_.end() ? upsert_ : delete_;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        rc = sqlite3_bind_text(stmt, 1, k->data(), static_cast<int>(k->size()), SQLITE_STATIC);
        if (rc == SQLITE_OK && stmt == upsert_) {
            const Value& v = it->second;
            rc = sqlite3_bind_int(stmt, 2, v.isInt ? 1 : 0);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 3, v.intValue);
            if (rc == SQLITE_OK)
                rc = sqlite3_bind_text(stmt, 4, v.stringValue.data(),
                                       static_cast<int>(v.stringValue.size()), SQLITE_STATIC);
        }
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        sqlite3_reset(stmt);
    }
    if (rc == SQLITE_OK) rc = exec(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        std::string why = errorText(db_, rc);
        if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
        Log::error("settings store: could not save to " + path_ + ": " + why);
        return false;
    }
    dirty_.clear();
    cleared_ = false;
    if (savedListener_) savedListener_();
    return true;
}

std::vector<StoreEntry> SettingsStore::entries() const {
    std::vector<StoreEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, v] : values_) out.push_back({key, v.isInt, v.intValue, v.stringValue});
    return out;
}

std::optional<StoreEntry> SettingsStore::entry(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return StoreEntry{it->first, it->second.isInt, it->second.intValue, it->second.stringValue};
}

}  // namespace eng
