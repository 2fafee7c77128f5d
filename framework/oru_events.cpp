/*
 * Lists the bus events by name and returns the bus to its start-up state. Reset() walks the table
 * that Events() builds, so a new event has to be added there to be both listed and cleared. The
 * two button events live in another class and are cleared separately.
 */
#include "framework/oru_events.h"

#include "framework/oru_button_events.h"

namespace game {

const std::vector<std::pair<const char*, BusEvent*>>& OruEvents::Events() {
// The # operator makes the identifier a text, so TB_EVENT(AddScore) becomes {"AddScore",
// &OruEvents::AddScore} and the name can't drift from the pointer.
#define TB_EVENT(name) \
    { #name, &OruEvents::name }
    // Built once, on the first call. The pointers stay valid because the events are static
    // members.
    static const std::vector<std::pair<const char*, BusEvent*>> events = {
        TB_EVENT(OnGameStart),
        TB_EVENT(OnGameEnd),
        TB_EVENT(OnGamePause),
        TB_EVENT(OnGameResume),
        TB_EVENT(OnGameExit),
        TB_EVENT(OnGameComplete),
        TB_EVENT(OruActionCall),
        TB_EVENT(OruTweenCall),
        TB_EVENT(PlayMenuTween),
        TB_EVENT(OnBackButtonPress),
        TB_EVENT(OnPlayerRespawn),
        TB_EVENT(OnPlayerDead),
        TB_EVENT(OnPlayerHealthPickup),
        TB_EVENT(OnPlayerCoinPickup),
        TB_EVENT(OnPlayerShieldPickup),
        TB_EVENT(OnPlayerMagnetPickup),
        TB_EVENT(OnPlayerTimerPickup),
        TB_EVENT(OnPlayerMultiplerPickup),
        TB_EVENT(OnPlayerBoostPickup),
        TB_EVENT(OnSwipeRight),
        TB_EVENT(OnSwipeLeft),
        TB_EVENT(OnSwipeUp),
        TB_EVENT(OnSwipeDown),
        TB_EVENT(AddScore),
        TB_EVENT(AddCoins),
        TB_EVENT(AddDistance),
        TB_EVENT(AddMutiplier),
        TB_EVENT(DecreaseHealth),
        TB_EVENT(playSound),
        TB_EVENT(MuteSound),
        TB_EVENT(PlaySingleShotSound),
        TB_EVENT(PlayLoopSound),
        TB_EVENT(StopLoopSound),
        TB_EVENT(OpenReview),
        TB_EVENT(OpenMoreGames),
        TB_EVENT(StartADs),
        TB_EVENT(showAdd),
        TB_EVENT(showVideo),
        TB_EVENT(CheckIfVideoAvailable),
        TB_EVENT(silentScoreSubmit),
        TB_EVENT(displayLeaderBoard),
    };
#undef TB_EVENT
    return events;
}

void OruEvents::Reset() {
    for (auto& [name, event] : Events()) event->Clear();
    // OruButton::buttonDown and buttonUp are references to these same objects, so clearing them
    // here covers both names.
    OruButtonEvents::buttonDown.Clear();
    OruButtonEvents::buttonUp.Clear();
    // Both values must match the initialisers in the header.
    isEffectsEnabled = true;
    isVideoAvailableToShow = false;
}

}  // namespace game
