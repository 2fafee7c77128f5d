#pragma once
// Persistent key-value settings: 32-bit integers and strings under text keys, kept in a SQLite
// database. Reads are served from an in-memory copy loaded at open; writes change that copy and
// are written to the database in one transaction at flush(). A store that was never opened is a
// plain in-memory store (flush() then has nothing to write).
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

struct StoreEntry {
    std::string key;
    bool isInt = false;
    int intValue = 0;
    std::string stringValue;
};

class SettingsStore {
  public:
    static constexpr const char* kFileName = "settings.db";

    SettingsStore() = default;
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Creates `dir` if needed and loads `<dir>/settings.db`, replacing whatever the store held.
    // A file that is not a usable settings database is moved aside (never overwritten), logged,
    // and replaced by an empty one. A database of another program (one with tables but no
    // settings table) is left as it is. A file that can be read but not written (read-only, or
    // locked by another program) is read and then left alone: the store holds its values and
    // writes nothing (isReadOnly()). Returns false only when no database could be opened at
    // all, or the file is another program's (the store then keeps working in memory and flush()
    // reports failure).
    bool open(const std::string& dir);
    // A scratch store (a tool's throwaway store, such as the level verifier's for each ride)
    // writes the same file without waiting for the disk at each flush: a crash may lose what
    // it flushed. The game's own store is always durable. Takes effect at the next open().
    enum class Durability { Durable, Scratch };
    void setDurability(Durability d) { durability_ = d; }
    Durability durability() const { return durability_; }
    // Flushes pending writes, then detaches from the database and empties the store.
    void close();
    bool isOpen() const { return db_ != nullptr; }
    // The file was read but changes to it are not written.
    bool isReadOnly() const { return readOnly_; }
    // False when changes cannot reach the settings file (read-only, or it could not be opened).
    bool canSave() const { return !readOnly_ && !openFailed_; }
    const std::string& path() const { return path_; }

    bool hasKey(std::string_view key) const;
    int getInt(std::string_view key, int def = 0) const;
    std::string getString(std::string_view key, const std::string& def = "") const;
    // A key holds one type at a time: setting the other type replaces the value.
    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();
    // Writes every change since the last flush in one transaction. On failure the changes stay
    // pending (a later flush retries them) and false is returned.
    bool flush();
    bool hasPendingChanges() const { return cleared_ || !dirty_.empty(); }
    // Called after each flush that wrote changes to the database file (the browser build copies
    // the file to the page's persistent storage then).
    void setSavedListener(std::function<void()> listener) { savedListener_ = std::move(listener); }

    std::vector<StoreEntry> entries() const;  // sorted by key
    std::optional<StoreEntry> entry(std::string_view key) const;
    std::size_t size() const { return values_.size(); }

  private:
    struct Value {
        bool isInt = false;
        int intValue = 0;
        std::string stringValue;
    };

    enum class OpenResult { Ok, Damaged, Foreign, Failed };
    OpenResult tryOpen(std::string& reason);
    bool moveAside(const std::string& reason);
    void closeDb();
    void markDirty(std::string_view key);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::string path_;
    bool openFailed_ = false;
    bool readOnly_ = false;
    std::map<std::string, Value, std::less<>> values_;
    // Keys changed since the last flush; a key that is no longer in values_ was deleted.
    std::set<std::string, std::less<>> dirty_;
    bool cleared_ = false;  // deleteAll() since the last flush
    Durability durability_ = Durability::Durable;
    std::function<void()> savedListener_;
};

}  // namespace eng
