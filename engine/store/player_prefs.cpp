/*
 * Forwards each call to one process-wide store pointer, looked up anew every time, so a change of
 * store takes effect with the very next call. Values are not copied from the old store to the new
 * one.
 */
#include "engine/store/player_prefs.h"

namespace eng {

namespace {
SettingsStore* gCurrent = nullptr;

SettingsStore& memoryStore() {
    // Constructed on first use and kept until exit, so its values are still there after a switch
    // to another store and back.
    static SettingsStore store;
    return store;
}
}  // namespace

void PlayerPrefs::setStore(SettingsStore* store) {
    gCurrent = store;
}
SettingsStore& PlayerPrefs::store() {
    return gCurrent ? *gCurrent : memoryStore();
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return store().hasKey(key);
}
int PlayerPrefs::GetInt(std::string_view key, int def) {
    return store().getInt(key, def);
}
std::string PlayerPrefs::GetString(std::string_view key, const std::string& def) {
    return store().getString(key, def);
}
void PlayerPrefs::SetInt(std::string_view key, int value) {
    store().setInt(key, value);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    store().setString(key, value);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    store().deleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    store().deleteAll();
}
bool PlayerPrefs::Save() {
    return store().flush();
}

}  // namespace eng
