#include "session/watch_video_to_continue_game.h"

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/extensions.h"
#include "framework/oru_events.h"
#include "framework/rounding.h"
#include "riding/bike_controller.h"
#include "session/game_controller.h"

namespace game {

namespace {
constexpr float kFillPerSecond = 0.1f;  // full after 10 s
}

TB_REGISTER(WatchVideoToContinueGame)

void WatchVideoToContinueGame::reflect(eng::Reflector<WatchVideoToContinueGame>& r) {
    r.field("fillmage", &WatchVideoToContinueGame::fillmage)
        .field("counter", &WatchVideoToContinueGame::counter)
        .field("gameEnd", &WatchVideoToContinueGame::gameEnd)
        .field("Watchvediomenu", &WatchVideoToContinueGame::Watchvediomenu)
        .field("HUD", &WatchVideoToContinueGame::HUD)
        .field("fromCounter", &WatchVideoToContinueGame::fromCounter)
        .op("afterWatchedVideo", &WatchVideoToContinueGame::afterWatchedVideo);
}

void WatchVideoToContinueGame::onEnable() {
    Oru::onEnable();
    if (eng::Image* fill = fillmage.get()) fill->setFillAmount(0);
}

void WatchVideoToContinueGame::update() {
    eng::Image* fill = fillmage.get();
    if (!fill) return;
    fill->setFillAmount(*fill->fillAmount() + eng::Time::deltaTime() * kFillPerSecond);
    const float amount = *fill->fillAmount();
    if (eng::Text* t = counter.get())
        t->setText(
            std::to_string(RoundToInt(Extensions::Remap(amount, 0, 1, float(fromCounter), 0))));
    if (amount == 1.f) {
        if (eng::Object* end = gameEnd.get()) end->setActive(true);
        if (eng::Object* offer = Watchvediomenu.get()) offer->setActive(false);
    }
}

void WatchVideoToContinueGame::OnButtonClick(const Sender& sender, const EventArgs&) {
    if (sender.ToString().find("WatchVideo") != std::string::npos) ForContinueGame();
}

void WatchVideoToContinueGame::ForContinueGame() {
    OruEvents::PlaySingleShotSound.Raise("Click");
    OruEvents::showVideo.Raise(nullptr);
}

void WatchVideoToContinueGame::afterWatchedVideo() {
    // The bike switched itself off at the game end, so it would not hear the respawn: it is
    // brought back to life at its last checkpoint, which raises the respawn itself.
    bikeController* bike = nullptr;
    if (GameController* gc = GameController::Static.get())
        if (eng::Object* player = gc->Player.get()) bike = player->getComponent<bikeController>();
    if (!bike || !bike->ContinueAfterGameOver()) OruEvents::OnPlayerRespawn.Raise(nullptr);
    if (eng::Object* hud = HUD.get()) hud->setActive(true);
    // The ride goes on: the offer goes away, or its count-down would run out and bring up the
    // game-end panel over the continued ride.
    if (eng::Object* offer = Watchvediomenu.get()) offer->setActive(false);
}

}  // namespace game
