/*
 * Loads and saves the eight settings as one block. Instance() returns a copy filled from the
 * store, and each setter changes one member of the copy it is called on, then writes the whole
 * block back. A copy kept for long therefore also writes back its old values of the other seven;
 * set values through a fresh Instance().
 */
#include "persistence/preferences.h"

#include "engine/store/player_prefs.h"
#include "persistence/store_keys.h"

namespace game {

using eng::PlayerPrefs;

Preferences Preferences::_instance;

Preferences Preferences::Instance() {
    // Starts from the member defaults, then Load() overwrites all eight members.
    _instance = Preferences();
    _instance.Load();
    return _instance;
}

void Preferences::Level(int value) {
    _level = value;
    Save();
}
void Preferences::LevelUnlock(int value) {
    _levelUnlock = value;
    Save();
}
void Preferences::RateUs(int value) {
    _rateUs = value;
    Save();
}
void Preferences::SoundStatus(int value) {
    _SoundStatus = value;
    Save();
}
void Preferences::QualityStatus(int value) {
    _QualityStatus = value;
    Save();
}
void Preferences::BikeId(int value) {
    _BikeId = value;
    Save();
}
void Preferences::Coins(int value) {
    _Coins = value;
    Save();
}
void Preferences::Control(int value) {
    _control = value;
    Save();
}

void Preferences::Reset() {
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    // This brings the defaults into memory; the keys themselves stay absent until the next setter
    // saves them.
    Load();
}

void Preferences::Load() {
    _level = PlayerPrefs::GetInt(keys::kLevel, keys::kLevelDefault);
    _levelUnlock = PlayerPrefs::GetInt(keys::kLevelUnlock, keys::kLevelUnlockDefault);
    _rateUs = PlayerPrefs::GetInt(keys::kRateUs, keys::kRateUsDefault);
    _control = PlayerPrefs::GetInt(keys::kControl, keys::kControlDefault);
    _SoundStatus = PlayerPrefs::GetInt(keys::kSound, keys::kSoundDefault);
    _QualityStatus = PlayerPrefs::GetInt(keys::kQuality, keys::kQualityDefault);
    _BikeId = PlayerPrefs::GetInt(keys::kBike, keys::kBikeDefault);
    _Coins = PlayerPrefs::GetInt(keys::kCoins, keys::kCoinsDefault);
}

void Preferences::Save() {
    PlayerPrefs::SetInt(keys::kLevel, _level);
    PlayerPrefs::SetInt(keys::kLevelUnlock, _levelUnlock);
    PlayerPrefs::SetInt(keys::kRateUs, _rateUs);
    PlayerPrefs::SetInt(keys::kControl, _control);
    PlayerPrefs::SetInt(keys::kSound, _SoundStatus);
    PlayerPrefs::SetInt(keys::kQuality, _QualityStatus);
    PlayerPrefs::SetInt(keys::kBike, _BikeId);
    PlayerPrefs::SetInt(keys::kCoins, _Coins);
    // Flushes once, after all eight values are set.
    PlayerPrefs::Save();
}

}  // namespace game
