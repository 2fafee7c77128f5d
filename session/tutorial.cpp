/*
 * Start either shows the panel or raises the game-start event, and update raises that event after
 * enough taps. Both ways end in this object's own handler, which it reaches through its
 * subscription.
 */
#include "session/tutorial.h"

#include "engine/input/input.h"
#include "engine/store/player_prefs.h"
#include "engine/ui/image.h"
#include "framework/extensions.h"
#include "framework/oru_events.h"
#include "framework/saturating.h"
#include "persistence/store_keys.h"

namespace game {

TB_REGISTER(Tutorial)

void Tutorial::reflect(eng::Reflector<Tutorial>& r) {
    r.field("HudMenu", &Tutorial::HudMenu)
        .field("TutorialContainer", &Tutorial::TutorialContainer)
        .field("rotateSpeed", &Tutorial::rotateSpeed)
        .field("rotationBounds", &Tutorial::rotationBounds)
        .field("progressFill", &Tutorial::progressFill)
        .field("fillSpeed", &Tutorial::fillSpeed)
        .op("StartGame", &Tutorial::StartGame);
}

// Storing the full count here means the first frame always starts the game at once: the
// tutorial panel only shows if something lowers the count in between.
void Tutorial::awake() {
    GameRestart = false;
    eng::PlayerPrefs::SetInt(keys::kAlreadyShownCount, 5);
}

void Tutorial::onEnable() {
    // This has to come before start raises the event, or the object would miss its own signal and
    // stay active.
    OruEvents::OnGameStart.Subscribe(this, &Tutorial::OnGameStart);
}

void Tutorial::onDisable() {
    OruEvents::OnGameStart.Unsubscribe(this, &Tutorial::OnGameStart);
}

void Tutorial::start() {
    if (!GameRestart) {
        // With the 5 stored in awake the test 5 < 5 fails, so the event is raised.
        if (eng::PlayerPrefs::GetInt(keys::kAlreadyShownCount, 0) < 5) {
            if (auto* panel = TutorialContainer.get()) panel->setActive(true);
        } else {
            OruEvents::OnGameStart.Raise(nullptr);
        }
    }
    // The count goes up whichever branch ran, from 5 to 6 for example.
    eng::PlayerPrefs::SetInt(
        keys::kAlreadyShownCount,
        SaturatingAdd(eng::PlayerPrefs::GetInt(keys::kAlreadyShownCount, 0), 1));
}

void Tutorial::update() {
    if (eng::Input::getMouseButtonDown(0)) tapCount += 1;
    // The bar is full at the sixth tap, 6 / 6 = 1, but it takes a seventh to start the game.
    if (tapCount > 6) OruEvents::OnGameStart.Raise(nullptr);
    if (auto* fill = progressFill.get())
        fill->setFillAmount(Extensions::Remap(tapCount, 0, 6, 0, 1));
}

void Tutorial::StartGame() {}

void Tutorial::OnGameStart(const Sender&, const EventArgs&) {
    GameRestart = false;
    if (auto* hud = HudMenu.get()) hud->setActive(true);
    gameObject().setActive(false);
}

}  // namespace game
