#pragma once
// The base of most game behaviours: cached access to the own transform and rigid body, a
// button-click hook that hears every button release while the behaviour is enabled, and
// one-line shortcuts that ask for sounds, advertisements and leaderboards by raising bus
// events. The base never talks to a sound controller, an advertising service or a
// leaderboard itself; whoever listens to the event does the work.
//
// Derived classes that override onEnable/onDisable call the base versions to keep hearing
// button releases (OnButtonClick).
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/scene/registry.h"
#include "framework/bus_event.h"

namespace eng {
class Rigidbody;
}

namespace game {

class Oru : public eng::Behaviour {
    TB_COMPONENT(Oru, eng::Behaviour)
  public:
    // Class-wide values; they survive scene loads.
    static inline bool GameRestart = false;
    static inline float PlayerHealth = 0;
    static inline bool Reverse = false;
    static inline int BounsCoins = 0;
    static inline int RetryCountLeft = 0;
    static inline int TotalRetryCount = 5;
    static inline eng::Ref<eng::Transform> PlayerTrans;

    // The own transform, looked up on first use.
    eng::Transform* thisTrans();
    // The rigid body on the own object, or nullptr; a missing one is looked up again next time.
    eng::Rigidbody* rigidBody();

    // Hears OruButton::buttonUp while enabled; the sender is the released button's name.
    virtual void OnButtonClick(const Sender& sender, const EventArgs& e) {}

    void PlayerSingleShotSound(const std::string& clipName);
    void PlayLoopSpound(const std::string& clipName);
    void StopLoopSpound(const std::string& clipName);

    // Reading asks the bus first (CheckIfVideoAvailable, with this behaviour as sender; a
    // listener answers by writing the value during the raise); writing only stores.
    bool IsVideoAdAvailable();
    void IsVideoAdAvailable(bool available) { isVideoADDAvailable = available; }

    void showADD();
    void ShowVideoReWard();
    // Start an asynchronous load and return at once.
    void LoadScene(const std::string& sceneName);
    void LoadScene(int sceneNumber);
    void SubmitScoreToLeaderBoard(int score);
    void ShowLeaderBoard();

    static void reflect(eng::Reflector<Oru>& r);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    bool CheckAd();

    eng::Ref<eng::Transform> thisTrans_P;
    eng::Ref<eng::Rigidbody> rigidBody_P;
    bool isVideoADDAvailable = false;
};

}  // namespace game
