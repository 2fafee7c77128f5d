#pragma once
// What a bike reports to the level session that runs it: crashes, the finish and checkpoints.
// The session registers itself while it exists; with none registered the bike decides on its
// own what a crash and the finish lead to.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace eng {
class Object;
}

namespace game {

class BikeSession {
  public:
    virtual ~BikeSession() = default;
    // 3 s after a crash: spend a life and respawn, offer a revive, or end the run.
    virtual void GameOver() = 0;
    // 4 s after the finish trigger.
    virtual void LevelComplete() = 0;
    // A checkpoint with a "Signal" child was passed.
    virtual void showCheckPoint(eng::Object* sig) = 0;

    // The registered session, or nullptr when there is none or its behaviour is gone.
    static BikeSession* Instance();
    // `owner` is the behaviour that implements the session; the registration ends with it.
    static void Register(eng::Behaviour& owner, BikeSession& session);
    static void Unregister(const BikeSession& session);
};

}  // namespace game
