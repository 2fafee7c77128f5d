#pragma once
// The endless ride: a course without a finish that the scene's spawner keeps chaining ahead of
// the bike. The level session (GameManager2) of the scene keeps the lives, the respawns, the
// revive offer, the pause and the game-over panel, as in a level; this behaviour spawns the bike
// in its place (there is no level set to do it), measures how far the bike has got and shows it
// while riding, and keeps the best distance in the settings store ("bestDistance").
//
// The distance is the furthest the bike has been ahead of its start point, in whole metres
// (rounded down): riding back or being put back at a checkpoint takes nothing off. The best is
// stored, only when it beats the stored one, when the run ends (the game-over panel comes up),
// when the scene is left (restart, main menu, quitting) and every 100 m beyond the stored best
// while riding.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"

namespace eng {
class Object;
class Text;
}  // namespace eng

namespace game {

class EndlessRide : public eng::Behaviour {
    TB_COMPONENT(EndlessRide, eng::Behaviour)

  public:
    // The distance ridden and the best, on the riding panel.
    eng::Ref<eng::Text> DistanceText;
    eng::Ref<eng::Text> BestText;
    // The same on the game-over panel, and the notice shown there when the run set a new best.
    eng::Ref<eng::Text> OverDistanceText;
    eng::Ref<eng::Text> OverBestText;
    eng::Ref<eng::Object> NewBestNotice;

    // Whole metres ridden so far in this run.
    int distance() const { return distance_; }
    // The stored best, as it was when the run began or as this run has raised it.
    int storedBest() const { return storedBest_; }

    // The restart button: stores the best and loads this scene again.
    void btn_Restart();

    // "123 m".
    static std::string metres(int m);

    static void reflect(eng::Reflector<EndlessRide>& r);

  protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    // Stores the distance when it beats the stored best; true when it did.
    bool storeBest();
    void showDistance();
    void showRunEnd();

    eng::Ref<eng::Object> bike_;
    float startX_ = 0;
    float furthest_ = 0;
    int distance_ = 0;
    int storedBest_ = 0;
    int shown_ = -1;
    int bestBefore_ = 0;  // the stored best when the run began
    bool ended_ = false;
};

}  // namespace game
