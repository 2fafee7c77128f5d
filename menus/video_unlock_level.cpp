/*
 * Offers a rewarded video that finishes one challenge level for the player. Enabling the panel
 * picks the level from the stored star counts and writes its key into the text; disabling takes it
 * out again. A click asks for the video and ends there. The reward comes as a separate call to
 * OnVideoWatched, which uses the key chosen when the panel was enabled.
 */
#include "menus/video_unlock_level.h"

#include "engine/core/log.h"
#include "engine/store/player_prefs.h"
#include "menus/level_button_name.h"
#include "menus/level_un_locker.h"
#include "menus/menu_util.h"
#include "persistence/store_keys.h"

namespace game {

namespace {

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    // An empty search text matches at every position, so the loop below would not end.
    if (from.empty()) return;
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

void replaceInText(eng::Text* t, const std::string& from, const std::string& to) {
    if (!t) return;
    std::string s = t->text();
    replaceAll(s, from, to);
    t->setText(std::move(s));
}

// "Level_" + k of the first level not yet finished.
std::string firstUnfinishedKey() {
    // With stars on levels 1 and 2 and 0 on level 3 this stops at "Level_3". If 1 to 78 are
    // finished it returns "Level_79" without reading that level's stars.
    int k = 1;
    while (k < videoUnlockLevel::kLastKey && eng::PlayerPrefs::GetInt(keys::levelStars(k), 0) != 0)
        ++k;
    return keys::levelStars(k);
}

}  // namespace

TB_REGISTER(videoUnlockLevel)

void videoUnlockLevel::reflect(eng::Reflector<videoUnlockLevel>& r) {
    r.field("infoText", &videoUnlockLevel::infoText)
        .field("buttonText", &videoUnlockLevel::buttonText)
        .field("LevelSelMenu", &videoUnlockLevel::LevelSelMenu)
        .op("OnVideoWatched", &videoUnlockLevel::OnVideoWatched);
}

void videoUnlockLevel::onEnable() {
    Oru::onEnable();
    if (eng::Text* t = buttonText.get())
        t->setText(IsVideoAdAvailable() ? "Watch Video " : "Not Available NOW");
    const std::string stored =
        eng::PlayerPrefs::GetString(keys::kNextLevel, keys::kNextLevelDefault);
    // Called for its log line; the parsed result is dropped and the offer comes from the star
    // counts.
    ParseLevelButtonNameOrLog(stored, "videoUnlockLevel");
    nextLevel = firstUnfinishedKey();
    replaceInText(infoText.get(), "#####", nextLevel);
}

void videoUnlockLevel::onDisable() {
    Oru::onDisable();
    // Puts the placeholder back, or the next onEnable would find nothing to replace.
    replaceInText(infoText.get(), nextLevel, "#####");
}

void videoUnlockLevel::OnButtonClick(const Sender& sender, const EventArgs&) {
    const std::string name = sender.ToString();
    if (name.find("watchVideo") != std::string::npos)
        ShowVideoReWard();
    else if (name.find("backToLevelSelection") != std::string::npos)
        close();
}

void videoUnlockLevel::OnVideoWatched() {
    const auto key = ParseLevelButtonNameOrLog(nextLevel, "videoUnlockLevel");
    if (!key) return;
    eng::PlayerPrefs::SetInt(nextLevel, 3);
    // After "Level_3" is completed by video, "nextLevel" becomes "Level_4".
    eng::PlayerPrefs::SetString(keys::kNextLevel, keys::levelStars(key->number + 1));
    eng::Log::info("Video watched: " + nextLevel + " opens level " +
                   std::to_string(key->number + 1));
    // The level buttons already drawn show the new lock state at once.
    for (LevelUnLocker* button : eng::Object::findObjectsOfType<LevelUnLocker>())
        button->ShowStars();
    close();
}

void videoUnlockLevel::close() {
    setActive(LevelSelMenu, true);
    gameObject().setActive(false);
}

}  // namespace game
