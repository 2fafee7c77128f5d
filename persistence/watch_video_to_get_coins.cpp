/*
 * Lets the player ask for a rewarded video and pays coins when it has been watched. Clicking
 * raises events on the bus and pays nothing; the payment is made when afterWatchedVideo is called.
 * Availability is asked for by one event and read back from a shared flag, which then decides
 * which of two objects is visible.
 */
#include "persistence/watch_video_to_get_coins.h"

#include "framework/oru_events.h"
#include "persistence/total_currency.h"

namespace game {

TB_REGISTER(WatchVideoToGetCoins)

void WatchVideoToGetCoins::reflect(eng::Reflector<WatchVideoToGetCoins>& r) {
    r.field("FreeCoinAmount", &WatchVideoToGetCoins::FreeCoinAmount)
        .field("VideoAvailable", &WatchVideoToGetCoins::VideoAvailable)
        .field("NoAvailable", &WatchVideoToGetCoins::NoAvailable)
        .op("ShowVideo", &WatchVideoToGetCoins::ShowVideo)
        .op("afterWatchedVideo", &WatchVideoToGetCoins::afterWatchedVideo);
}

void WatchVideoToGetCoins::onEnable() {
    Oru::onEnable();
    checkAvailability();
}

void WatchVideoToGetCoins::onDisable() {
    Oru::onDisable();
}

void WatchVideoToGetCoins::OnButtonClick(const Sender& sender, const EventArgs&) {
    // The name must be exactly "Watch"; a longer name that contains it is ignored.
    if (sender.ToString() == "Watch") ShowVideo();
}

void WatchVideoToGetCoins::ShowVideo() {
    if (OruEvents::PlaySingleShotSound.HasHandlers()) OruEvents::PlaySingleShotSound.Raise("Click");
    if (OruEvents::showVideo.HasHandlers()) OruEvents::showVideo.Raise(nullptr);
    // Asks again, because the request may have changed what is available.
    checkAvailability();
}

void WatchVideoToGetCoins::afterWatchedVideo() {
    // The reward is not lost when no balance display has started in this scene: it goes to
    // the stored balance directly.
    if (TotalCurrency* display = TotalCurrency::Static.get())
        display->AddCurrency(FreeCoinAmount);
    else
        TotalCurrency::AddToStoredBalance(FreeCoinAmount);
}

void WatchVideoToGetCoins::checkAvailability() {
    if (OruEvents::CheckIfVideoAvailable.HasHandlers())
        OruEvents::CheckIfVideoAvailable.Raise(nullptr);
    // Read straight after the event, so a handler has to set the flag before it returns. With no
    // handler the flag's earlier value is used.
    const bool available = OruEvents::isVideoAvailableToShow;
    if (eng::Object* yes = VideoAvailable.get()) yes->setActive(available);
    if (eng::Object* no = NoAvailable.get()) no->setActive(!available);
}

}  // namespace game
