#pragma once
// Connects the bus's rewarded-video events to the advertising package (engine/ads), the way
// the bike game's own screens show their rewarded videos:
// - CheckIfVideoAvailable is answered with the package's rewarded-video availability, in
//   OruEvents::isVideoAvailableToShow and, when the asker is an Oru behaviour, in its
//   IsVideoAdAvailable;
// - showVideo shows a rewarded video, and onWatched runs only when it was watched to the end
//   (closed early, or none to show: nothing runs).
// With `senders` set it shows videos only for requests raised with one of those senders (""
// for a request raised without one), so that two offers on one screen each reward only their
// own video; empty, it answers every request. It listens while enabled. Place it on the panel that
// offers the video, ahead of the panel's own component, so that it already listens when the panel
// asks at its enabling:
//   {"type": "RewardedVideoAdapter", "onWatched": [{"target": "Canvas/FreeCoins",
//     "type": "WatchVideoToGetCoins", "op": "afterWatchedVideo"}]}
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/scene/callback_list.h"
#include "engine/scene/registry.h"
#include "framework/bus_event.h"

namespace game {

class RewardedVideoAdapter : public eng::Behaviour {
    TB_COMPONENT(RewardedVideoAdapter, eng::Behaviour)
  public:
    eng::CallbackList onWatched;
    std::vector<std::string> senders;

    static void reflect(eng::Reflector<RewardedVideoAdapter>& r);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    void CheckIfVideoAvailable(const Sender& sender, const EventArgs& e);
    void ShowVideo(const Sender& sender, const EventArgs& e);
    void VideoFinished(bool watched);
};

}  // namespace game
