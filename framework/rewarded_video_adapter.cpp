/*
 * Answers two bus events while enabled: one asks whether a video is available, the other requests
 * showing it. A request passes the senders filter and an availability check before the video is
 * shown, and the result comes back later through VideoFinished, which runs onWatched.
 */
#include "framework/rewarded_video_adapter.h"

#include <algorithm>

#include "engine/ads/ads.h"
#include "engine/core/ref.h"
#include "framework/oru.h"
#include "framework/oru_events.h"

namespace game {

TB_REGISTER(RewardedVideoAdapter)

void RewardedVideoAdapter::reflect(eng::Reflector<RewardedVideoAdapter>& r) {
    r.field("onWatched", &RewardedVideoAdapter::onWatched)
        .field("senders", &RewardedVideoAdapter::senders);
}

void RewardedVideoAdapter::onEnable() {
    OruEvents::CheckIfVideoAvailable.Subscribe(this, &RewardedVideoAdapter::CheckIfVideoAvailable);
    OruEvents::showVideo.Subscribe(this, &RewardedVideoAdapter::ShowVideo);
}

void RewardedVideoAdapter::onDisable() {
    OruEvents::CheckIfVideoAvailable.Unsubscribe(this,
                                                 &RewardedVideoAdapter::CheckIfVideoAvailable);
    OruEvents::showVideo.Unsubscribe(this, &RewardedVideoAdapter::ShowVideo);
}

void RewardedVideoAdapter::CheckIfVideoAvailable(const Sender& sender, const EventArgs&) {
    const bool available = eng::Ads::isRewardedVideoAvailable();
    // Set before the asker is called, so its handler can already read the new value. A sender that
    // is not an Oru gets its answer only from this flag.
    OruEvents::isVideoAvailableToShow = available;
    if (Oru* asker = sender.as<Oru>()) asker->IsVideoAdAvailable(available);
}

void RewardedVideoAdapter::ShowVideo(const Sender& sender, const EventArgs&) {
    // A component sender has to be listed as "Name (Type)", the form ToString gives it.
    // Availability questions are not filtered.
    if (!senders.empty() &&
        std::find(senders.begin(), senders.end(), sender.ToString()) == senders.end())
        return;
    if (!eng::Ads::isRewardedVideoAvailable()) return;
    eng::Ref<RewardedVideoAdapter> self(this);
    // Skipped when the adapter is gone by the time the video ends.
    eng::Ads::showRewardedVideo(
        [self](bool watched) {
            if (RewardedVideoAdapter* a = self.get()) a->VideoFinished(watched);
        },
        this);
}

void RewardedVideoAdapter::VideoFinished(bool watched) {
    if (watched) onWatched.invoke();
}

}  // namespace game
