#pragma once
// Every key the game keeps in the settings store, in one place. Keys are case-sensitive; a
// numbered key is its text followed directly by the decimal digits of the number.
#include <string>
#include <string_view>

namespace game::keys {

// Read and written through Preferences (all integers).
inline constexpr const char* kLevel = "level";              // default 1
inline constexpr const char* kLevelUnlock = "levelUnlock";  // default 1
inline constexpr const char* kRateUs = "rateUs";            // default 1
inline constexpr const char* kControl = "control";          // default 1
inline constexpr const char* kSound = "sound";              // default 1
inline constexpr const char* kQuality = "quality";          // default 0
inline constexpr const char* kBike = "bike";                // default 0
inline constexpr const char* kCoins = "coins";              // default 1000

inline constexpr int kLevelDefault = 1;
inline constexpr int kLevelUnlockDefault = 1;
inline constexpr int kRateUsDefault = 1;
inline constexpr int kControlDefault = 1;
inline constexpr int kSoundDefault = 1;
inline constexpr int kQualityDefault = 0;
inline constexpr int kBikeDefault = 0;
inline constexpr int kCoinsDefault = 1000;

// Read and written directly in the store.
inline constexpr const char* kLevelName = "LevelName";  // string, default empty
inline constexpr const char* kArea = "Area";            // integer, never read
inline constexpr const char* kNextLevel = "nextLevel";  // string, default kNextLevelDefault
inline constexpr const char* kNextLevelDefault = "Level_2";
inline constexpr const char* kPlayerIndex = "PlayerIndex";              // integer, default 0
inline constexpr const char* kTotalCurrency = "TotalCurrency";          // integer, default 0
inline constexpr const char* kAlreadyShownCount = "AlreadyShownCount";  // integer, default 0
// 0 tilt, 1 touch; read by template levels, default 1.
inline constexpr const char* kController = "Controller";  // integer, default 1
// The challenge store's upgrade items: each item's object name is the key of the steps bought
// for it (integer, default 0, at most kUpgradeSteps).
inline constexpr const char* kSpeedUpgrade = "SpeedUpgrade";
inline constexpr const char* kGripUpgrade = "GripUpgrade";
inline constexpr int kUpgradeSteps = 3;
inline constexpr const char* kNumber = "number";  // integer, default 0
// The player's master volume in percent, 0 to 100 (values outside are held to the range).
inline constexpr const char* kMasterVolume = "masterVolume";  // integer, default 100
inline constexpr int kMasterVolumeDefault = 100;
// The endless ride's best distance in whole metres.
inline constexpr const char* kBestDistance = "bestDistance";  // integer, default 0

// "Level_" + n: stars won on template level n (0 to 3), default 0.
std::string levelStars(int n);
// "Player_Pucharse_status_of_" + i: 1 when template player i is owned, default 0.
std::string playerPurchased(int i);
// "Bike" + i + "unlock": 1 when bike i of the bike store is bought, default 0.
std::string bikeUnlock(int i);
// scene name + "BestScore": best score on that template level, default 0.
std::string bestScore(std::string_view sceneName);
// "GhostRun_" + scene name: the stored best run of that template level, which its ghost rides
// again (a JSON text, see session/ghost_record.h), default empty.
std::string ghostRun(std::string_view sceneName);
// "TryCount_Level_" + n: tries on level n, default 0.
std::string tryCount(int n);

}  // namespace game::keys
