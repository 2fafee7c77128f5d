#pragma once
// The game's static event bus: the place where nearly every subsystem meets. Any behaviour can
// raise an event or listen to it without a reference to the other side. Everything is
// class-wide and lives for the whole run, across scene loads.
//
// Listeners subscribe when enabled and unsubscribe when disabled:
//   void onEnable() override { OruEvents::OnGameStart.Subscribe(this, &Tutorial::OnGameStart); }
//   void onDisable() override { OruEvents::OnGameStart.Unsubscribe(this, &Tutorial::OnGameStart); }
#include <utility>
#include <vector>

#include "framework/bus_event.h"

namespace game {

class OruEvents {
  public:
    OruEvents() = delete;

    static inline bool isEffectsEnabled = true;
    static inline BusEvent OnGameStart;
    static inline BusEvent OnGameEnd;
    static inline BusEvent OnGamePause;
    static inline BusEvent OnGameResume;
    static inline BusEvent OnGameExit;
    static inline BusEvent OnGameComplete;
    static inline BusEvent OruActionCall;
    static inline BusEvent OruTweenCall;
    static inline BusEvent PlayMenuTween;
    static inline BusEvent OnBackButtonPress;
    static inline BusEvent OnPlayerRespawn;
    static inline BusEvent OnPlayerDead;
    static inline BusEvent OnPlayerHealthPickup;
    static inline BusEvent OnPlayerCoinPickup;
    static inline BusEvent OnPlayerShieldPickup;
    static inline BusEvent OnPlayerMagnetPickup;
    static inline BusEvent OnPlayerTimerPickup;
    static inline BusEvent OnPlayerMultiplerPickup;
    static inline BusEvent OnPlayerBoostPickup;
    static inline BusEvent OnSwipeRight;
    static inline BusEvent OnSwipeLeft;
    static inline BusEvent OnSwipeUp;
    static inline BusEvent OnSwipeDown;
    static inline BusEvent AddScore;
    static inline BusEvent AddCoins;
    static inline BusEvent AddDistance;
    static inline BusEvent AddMutiplier;
    static inline BusEvent DecreaseHealth;
    static inline BusEvent playSound;
    static inline BusEvent MuteSound;
    static inline BusEvent PlaySingleShotSound;
    static inline BusEvent PlayLoopSound;
    static inline BusEvent StopLoopSound;
    static inline BusEvent OpenReview;
    static inline BusEvent OpenMoreGames;
    static inline BusEvent StartADs;
    static inline BusEvent showAdd;
    static inline BusEvent showVideo;
    static inline BusEvent CheckIfVideoAvailable;
    static inline bool isVideoAvailableToShow = false;
    static inline BusEvent silentScoreSubmit;
    static inline BusEvent displayLeaderBoard;

    // Every event with its name, in declaration order (tools, diagnostics, tests).
    static const std::vector<std::pair<const char*, BusEvent*>>& Events();
    // Back to the start-up state: every event empty, the flags at their initial values.
    // For tools and tests that run several games in one process.
    static void Reset();
};

}  // namespace game
