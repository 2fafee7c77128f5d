#pragma once
// Class-wide access to the current settings store, the way game code reads and writes its
// settings. Until a store is set (the application sets the one it opened), a built-in in-memory
// store serves, so game code runs in unit tests without any files.
#include <string>
#include <string_view>

#include "engine/store/settings_store.h"

namespace eng {

class PlayerPrefs {
  public:
    // nullptr goes back to the built-in in-memory store. The store must outlive its use here.
    static void setStore(SettingsStore* store);
    static SettingsStore& store();

    static bool HasKey(std::string_view key);
    static int GetInt(std::string_view key, int def = 0);
    static std::string GetString(std::string_view key, const std::string& def = "");
    static void SetInt(std::string_view key, int value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes everything changed so far to persistent storage; false if that failed.
    static bool Save();
};

}  // namespace eng
