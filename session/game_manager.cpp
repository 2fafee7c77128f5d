/*
 * Makes sure a player object is looked up whenever the component is enabled, and keeps two game
 * event subscriptions for as long as it stays enabled. Both event handlers are empty, so the work
 * is all in onEnable; onDisable mirrors its subscriptions and leaves the player in place.
 */
#include "session/game_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/instantiate.h"
#include "engine/store/player_prefs.h"
#include "framework/oru_events.h"
#include "persistence/store_keys.h"

namespace game {

TB_REGISTER(GameManager)

void GameManager::reflect(eng::Reflector<GameManager>& r) {
    r.field("playerPrefabs", &GameManager::playerPrefabs).field("Player", &GameManager::Player);
}

void GameManager::onEnable() {
    OruEvents::OnGameStart.Subscribe(this, &GameManager::OnGameStart);
    OruEvents::OnGameEnd.Subscribe(this, &GameManager::OnGameEnd);
    Player.reset(eng::Object::findWithTag("Player"));
    if (Player) return;
    if (playerPrefabs.empty()) {
        eng::Log::warning("GameManager: no player templates; no player");
        return;
    }
    int index = eng::PlayerPrefs::GetInt(keys::kPlayerIndex, 0);
    const int last = int(playerPrefabs.size()) - 1;
    if (index < 0 || index > last) {
        // The list is not empty here, so last is at least 0 and the clamp range is valid. With 3
        // templates a stored 7 gives player 2 and a stored -1 gives player 0.
        const int used = std::clamp(index, 0, last);
        eng::Log::warning("Stored PlayerIndex " + std::to_string(index) +
                          " is not in the player list (0 to " + std::to_string(last) +
                          "); player " + std::to_string(used) + " is used");
        index = used;
    }
    if (eng::Object* prefab = playerPrefabs[size_t(index)].get())
        Player.reset(eng::instantiate(*prefab));
    else
        eng::Log::warning("GameManager: player " + std::to_string(index) + " has no template");
}

void GameManager::onDisable() {
    OruEvents::OnGameStart.Unsubscribe(this, &GameManager::OnGameStart);
    OruEvents::OnGameEnd.Unsubscribe(this, &GameManager::OnGameEnd);
}

}  // namespace game
