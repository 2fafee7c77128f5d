#pragma once
// The template's free-coins panel: the button "Watch" asks for a rewarded video (raising
// showVideo); whatever shows it calls afterWatchedVideo once it has been watched to the end,
// which adds FreeCoinAmount to the template balance. The panel shows VideoAvailable or
// NoAvailable after asking the bus (CheckIfVideoAvailable, answered in
// OruEvents::isVideoAvailableToShow), when enabled and after each request.
//
// RewardedVideoAdapter (framework/) connects both events to the advertising package:
//   {"type": "RewardedVideoAdapter", "onWatched": [{"target": "Canvas/FreeCoins",
//     "type": "WatchVideoToGetCoins", "op": "afterWatchedVideo"}]}
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "framework/oru.h"

namespace game {

class WatchVideoToGetCoins : public Oru {
    TB_COMPONENT(WatchVideoToGetCoins, Oru)
  public:
    int FreeCoinAmount = 1000;
    eng::Ref<eng::Object> VideoAvailable;
    eng::Ref<eng::Object> NoAvailable;

    void OnButtonClick(const Sender& sender, const EventArgs& e) override;
    // A click sound, the request for a video, and the panel redrawn.
    void ShowVideo();
    // Pays FreeCoinAmount into the template balance.
    void afterWatchedVideo();

    static void reflect(eng::Reflector<WatchVideoToGetCoins>& r);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    // Asks whether a video can be shown and shows the matching object.
    void checkAvailability();
};

}  // namespace game
