/*
 * Settles which level is played, builds its object tree if needed and switches it on. awake()
 * takes the number from the test setting or the store, brings it into range, places the player,
 * gets the root from level(), activates it and then calls the session for the bike. Level numbers
 * start at 1 and the vectors at 0, hence each n - 1. Levels also serves as the cache of built
 * roots.
 */
#include "session/level_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_manager.h"
#include "persistence/preferences.h"
#include "session/game_manager2.h"

namespace game {

TB_REGISTER(LevelObject)
TB_REGISTER(LevelManager)

void LevelManager::reflect(eng::Reflector<LevelManager>& r) {
    r.field("Levels", &LevelManager::Levels)
        .field("Player", &LevelManager::Player)
        .field("respawnPlayer", &LevelManager::respawnPlayer)
        .field("LevelTemplates", &LevelManager::LevelTemplates)
        .field("playerSpawns", &LevelManager::playerSpawns)
        .field("testLevel", &LevelManager::testLevel)
        .field("testLevelNum", &LevelManager::testLevelNum);
}

int LevelManager::levelCount() const {
    // The lists may differ in length, since a level can come from either: 3 scene objects and 10
    // templates make 10 levels.
    return int(std::max(Levels.size(), LevelTemplates.size()));
}

bool LevelManager::isBuilt(int n) const {
    // The range test guards the index. Levels can be shorter than levelCount() until level() has
    // grown it, so a valid level may have no entry yet.
    return n >= 1 && n <= int(Levels.size()) && Levels[size_t(n - 1)].get() != nullptr;
}

eng::Object* LevelManager::level(int n) {
    if (n < 1 || n > levelCount()) return nullptr;
    // Gives each template level a slot to be remembered in. Resizing can move the entries, so the
    // slot reference must be taken after it.
    if (Levels.size() < size_t(levelCount())) Levels.resize(size_t(levelCount()));
    eng::Ref<eng::Object>& slot = Levels[size_t(n - 1)];
    if (eng::Object* built = slot.get()) return built;
    // This way out logs nothing; awake() writes its own warning when the level to play comes back
    // null.
    if (size_t(n) > LevelTemplates.size() || LevelTemplates[size_t(n - 1)].empty()) return nullptr;

    const std::string& name = LevelTemplates[size_t(n - 1)];
    // This reason stands when there is no scene manager. Otherwise loadTemplate() gets the string
    // to fill, and a thrown SceneError replaces it.
    std::string error = "no scene manager to load it from";
    eng::Object* source = nullptr;
    try {
        if (eng::SceneManager::exists())
            source = eng::SceneManager::current().loadTemplate(name, &error);
    } catch (const eng::SceneError& e) {
        error = e.what();
    }
    if (!source) {
        eng::Log::error("LevelManager: level " + std::to_string(n) + " ('" + name +
                        "') cannot be built: " + error);
        return nullptr;
    }
    // Built switched off and placed in the set before it joins the scene, as a level held in
    // the scene file would be, so nothing in it wakes until the level is played.
    eng::Engine& engine = eng::Engine::get();
    eng::Object* root = eng::copyObjectTree(engine, *source, nullptr, false);
    // Without a slash find_last_of() gives npos, and npos + 1 wraps to 0, so the whole name is
    // kept.
    root->setName(name.substr(name.find_last_of('/') + 1));
    root->setActive(false);
    root->transform().setParent(&transform(), false);
    engine.adopt(root);
    // Filled only after a complete build: a failed attempt leaves the slot empty and a later call
    // tries again, while a success makes later calls return this same root.
    slot.reset(root);
    return root;
}

void LevelManager::awake() {
    if (testLevel) {
        curLevel = testLevelNum;
        // Stored as well, because LevelLabel, MissionUI and the log line below read the level from
        // the preferences. The number stored before is overwritten.
        Preferences::Instance().Level(testLevelNum);
    } else {
        curLevel = Preferences::Instance().Level();
    }
    const int count = levelCount();
    // Has to come before the clamp, since std::clamp with an upper bound of 0 below its lower
    // bound of 1 is undefined. An empty set also leaves without spawning the bike.
    if (count == 0) {
        eng::Log::warning("LevelManager: the level set holds no levels; nothing to play");
        return;
    }
    // A stored number outside the set (a damaged store, a set that shrank) plays the nearest
    // level and is stored corrected, so the whole session agrees on the level played.
    if (curLevel < 1 || curLevel > count) {
        // With 10 levels, a stored 14 plays level 10, and 0 or -3 plays level 1.
        const int used = std::clamp(curLevel, 1, count);
        eng::Log::warning("Stored level " + std::to_string(curLevel) +
                          " is not in the level set (1 to " + std::to_string(count) + "); level " +
                          std::to_string(used) + " is played");
        curLevel = used;
        Preferences::Instance().Level(curLevel);
    }

    if (eng::Object* player = Player.get(); player && respawnPlayer) {
        // playerSpawns may be shorter than the set; a missing or empty entry gives null and the
        // player is not moved. The correction above keeps curLevel at 1 or more, so the index
        // cannot go negative.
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

    // Nothing here switches the other levels off, so levels held in the scene must already be
    // inactive.
    if (eng::Object* played = level(curLevel))
        played->setActive(true);
    else
        eng::Log::warning("LevelManager: level " + std::to_string(curLevel) +
                          " has no level object");
    eng::Log::info("level " + std::to_string(Preferences::Instance().Level()));

    // Kept after the activation, so the level's objects are switched on when the bike is made. It
    // is also reached when level() gave null.
    if (GameManager2* session = GameManager2::Instance.get())
        session->InitializeBike();
    else
        eng::Log::warning("LevelManager: no level session to spawn the bike");
}

}  // namespace game
