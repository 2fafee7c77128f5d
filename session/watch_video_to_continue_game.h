#pragma once
// The template's continue offer: a ten-second count-down during which the player may ask for a
// rewarded video (the button "WatchVideo"); when it runs out the game-end panel replaces the
// offer. Whatever shows the video calls afterWatchedVideo once it has been watched.
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "framework/oru.h"

namespace eng {
class Image;
class Object;
class Text;
}  // namespace eng

namespace game {

class WatchVideoToContinueGame : public Oru {
    TB_COMPONENT(WatchVideoToContinueGame, Oru)

  public:
    // The count-down ring; its fill runs from 0 to 1 in 10 s.
    eng::Ref<eng::Image> fillmage;
    eng::Ref<eng::Text> counter;
    eng::Ref<eng::Object> gameEnd;
    eng::Ref<eng::Object> Watchvediomenu;
    eng::Ref<eng::Object> HUD;
    int fromCounter = 20;

    // Revives the level's bike after its game over at its last checkpoint (which raises the
    // respawn event; with no bike to revive the event is raised here), and shows the head-up
    // display again.
    void afterWatchedVideo();
    void OnButtonClick(const Sender& sender, const EventArgs& e) override;

    static void reflect(eng::Reflector<WatchVideoToContinueGame>& r);

  protected:
    void onEnable() override;
    void update() override;

  private:
    // The "WatchVideo" button: a click, then the request for a video.
    void ForContinueGame();
};

}  // namespace game
