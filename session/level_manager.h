#pragma once
// The level set of "GamePlay". A level is either a child level object of the scene, switched
// off, or a level template that is built only when that level is wanted, as a child of the set
// named after the template's last path segment ("levels/Level07" builds "Level07"). At its
// creation the set switches on the one level to play (the stored level, or its test level),
// optionally places a player object at that level's spawn point, and has the level session
// spawn the bike inside the level just switched on.
#include <string>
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
    // Entry n - 1 is level n: the level's root once it is built.
    std::vector<eng::Ref<eng::Object>> Levels;
    // Entry n - 1 is the template of level n, built on demand when Levels has no object for it.
    std::vector<std::string> LevelTemplates;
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
    // How many levels the set holds, built or not.
    int levelCount() const;
    // Whether level n's root object exists (it may be switched off).
    bool isBuilt(int n) const;
    // Level n's root object, built switched off from its template when it does not exist yet;
    // nullptr (and a logged message) when n is not in the set or its template cannot be built.
    eng::Object* level(int n);

    static void reflect(eng::Reflector<LevelManager>& r);

  protected:
    void awake() override;
};

}  // namespace game
