/*
 * Builds the numbered and scene-named store keys by joining text, so changing a text here loses
 * the values saved under it.
 */
#include "persistence/store_keys.h"

namespace game::keys {

std::string levelStars(int n) {
    return "Level_" + std::to_string(n);
}
// The spelling is part of the stored key and must stay.
std::string playerPurchased(int i) {
    return "Player_Pucharse_status_of_" + std::to_string(i);
}
std::string bikeUnlock(int i) {
    return "Bike" + std::to_string(i) + "unlock";
}
std::string ghostRun(std::string_view sceneName) {
    return "GhostRun_" + std::string(sceneName);
}

std::string bestScore(std::string_view sceneName) {
    return std::string(sceneName) + "BestScore";
}
std::string tryCount(int n) {
    return "TryCount_Level_" + std::to_string(n);
}

}  // namespace game::keys
