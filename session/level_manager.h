#pragma once
// The level set of "GamePlay": every level of the bike game is a child level object of the one
// scene, switched off. At its creation the set switches on the one level to play (the stored
// level, or its test level), optionally places a player object at that level's spawn point,
// and has the level session spawn the bike inside the level just switched on.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"

namespace eng {
class Object;
}

namespace game {

// Marks the root object of a level.
class LevelObject : public eng::Behaviour {
    TB_COMPONENT(LevelObject, eng::Behaviour)
};

class LevelManager : public eng::Behaviour {
    TB_COMPONENT(LevelManager, eng::Behaviour)

  public:
    // Entry n - 1 is level n.
    std::vector<eng::Ref<eng::Object>> Levels;
    eng::Ref<eng::Object> Player;
    bool respawnPlayer = false;
    // Entry n - 1 belongs to level n.
    std::vector<eng::Ref<eng::Object>> playerSpawns;

  private:
    int curLevel = 0;

  public:
    bool testLevel = false;
    int testLevelNum = 1;

    // The number of the level switched on (0 before the set's creation step).
    int currentLevel() const { return curLevel; }

    static void reflect(eng::Reflector<LevelManager>& r);

  protected:
    void awake() override;
};

}  // namespace game
