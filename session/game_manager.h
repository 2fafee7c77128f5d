#pragma once
// A minimal player spawner for template scenes: when enabled it takes the object tagged
// "Player", or else makes a copy of the player template of the stored "PlayerIndex", placed where
// the template says.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "framework/bus_event.h"

namespace game {

class GameManager : public eng::Behaviour {
    TB_COMPONENT(GameManager, eng::Behaviour)

  public:
    std::vector<eng::Ref<eng::Object>> playerPrefabs;
    eng::Ref<eng::Object> Player;

    void OnGameStart(const Sender& sender, const EventArgs& e) {}
    void OnGameEnd(const Sender& sender, const EventArgs& e) {}

    static void reflect(eng::Reflector<GameManager>& r);

  protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace game
