#include "session/level_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "persistence/preferences.h"
#include "session/game_manager2.h"

namespace game {

TB_REGISTER(LevelObject)
TB_REGISTER(LevelManager)

void LevelManager::reflect(eng::Reflector<LevelManager>& r) {
    r.field("Levels", &LevelManager::Levels)
        .field("Player", &LevelManager::Player)
        .field("respawnPlayer", &LevelManager::respawnPlayer)
        .field("playerSpawns", &LevelManager::playerSpawns)
        .field("testLevel", &LevelManager::testLevel)
        .field("testLevelNum", &LevelManager::testLevelNum);
}

void LevelManager::awake() {
    if (testLevel) {
        curLevel = testLevelNum;
        Preferences::Instance().Level(testLevelNum);
    } else {
        curLevel = Preferences::Instance().Level();
    }
    const int count = int(Levels.size());
    if (count == 0) {
        eng::Log::warning("LevelManager: the level set holds no levels; nothing to play");
        return;
    }
    // A stored number outside the set (a damaged store, a set that shrank) plays the nearest
    // level and is stored corrected, so the whole session agrees on the level played.
    if (curLevel < 1 || curLevel > count) {
        const int used = std::clamp(curLevel, 1, count);
        eng::Log::warning("Stored level " + std::to_string(curLevel) +
                          " is not in the level set (1 to " + std::to_string(count) + "); level " +
                          std::to_string(used) + " is played");
        curLevel = used;
        Preferences::Instance().Level(curLevel);
    }

    if (eng::Object* player = Player.get(); player && respawnPlayer) {
        eng::Object* spawn = curLevel <= int(playerSpawns.size())
                                 ? playerSpawns[size_t(curLevel - 1)].get()
                                 : nullptr;
        if (spawn) {
            player->transform().setPosition(spawn->transform().position());
            player->transform().setRotation(spawn->transform().rotation());
        } else {
            eng::Log::warning("LevelManager: level " + std::to_string(curLevel) +
                              " has no player spawn point; the player stays where it is");
        }
    }

    if (eng::Object* level = Levels[size_t(curLevel - 1)].get())
        level->setActive(true);
    else
        eng::Log::warning("LevelManager: level " + std::to_string(curLevel) +
                          " has no level object");
    eng::Log::info("level " + std::to_string(Preferences::Instance().Level()));

    if (GameManager2* session = GameManager2::Instance.get())
        session->InitializeBike();
    else
        eng::Log::warning("LevelManager: no level session to spawn the bike");
}

}  // namespace game
