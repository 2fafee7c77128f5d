#pragma once
// The in-level manager of the bike game: runs one attempt at one level of "GamePlay". It spawns
// the chosen bike at the level's start point, counts down before the on-screen controls slide
// in, keeps the lives, turns a crash into a lost life, a revive offer or the game over, turns
// the finish into the level-complete screen with its reward and unlock, and carries the pause,
// skip, replay, next-level and main-menu buttons. The bike reports to it through BikeSession.
//
// Every wait here runs on game time, so nothing moves on while the game is paused.
#include <string>
#include <vector>

#include "engine/audio/audio_fields.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/scene/registry.h"
#include "riding/bike_session.h"

namespace eng {
class AudioSource;
class Object;
class Text;
class Transform;
}  // namespace eng

namespace game {

class LevelManager;

class GameManager2 : public eng::Behaviour, public BikeSession {
    TB_COMPONENT(GameManager2, eng::Behaviour)

  public:
    // The current session, set when it is created.
    static inline eng::Ref<GameManager2> Instance;

    eng::Ref<eng::Object> pnLevelComplete;
    eng::Ref<eng::Object> pnGamePlay;
    eng::Ref<eng::Object> pnGameOver;
    eng::Ref<eng::Object> pnPause;
    eng::Ref<eng::Object> nextButton;
    eng::Ref<eng::Object> pnPleaseWait;
    // Its second child (index 1) is the part that slides in and out.
    eng::Ref<eng::Object> pnRevive;
    eng::Ref<LevelManager> levelManager;

  private:
    bool isCompleted = false;
    bool isOver = false;

  public:
    eng::Ref<eng::Text> CoinsText;
    // One bike template per bike index.
    std::vector<eng::Ref<eng::Object>> Bikes;
    eng::Ref<eng::Object> CurBike;
    eng::Ref<eng::Transform> startPoint;
    eng::Ref<eng::Transform> CurCheckPoint;
    // The notice copied under Canva when a checkpoint is reached.
    eng::Ref<eng::Object> ChkPointObj;
    eng::Ref<eng::Transform> Canva;
    // The count-down images, shown one at a time.
    std::vector<eng::Ref<eng::Object>> counter;

  private:
    int CId = 0;
    int Prev_CId = 0;

  public:
    eng::Ref<eng::Object> Controls;
    eng::Ref<eng::AudioSource> counterSpeaker;
    std::vector<eng::ClipPtr> counterClips;
    eng::Ref<eng::AudioSource> BGMusic;
    eng::Ref<eng::Object> ReviveCoinBtn;
    eng::Ref<eng::Object> ReviveVideoBtn;
    int totalLives = 0;
    int RemainLives = 0;
    eng::Ref<eng::Text> TotalLivetext;
    eng::Ref<eng::Text> RemainLivetext;
    eng::Ref<eng::Object> PauseSkip;
    eng::Ref<eng::Object> OverSkip;
    // Shown on the level-complete panel in place of the next-level button after the last level.
    eng::Ref<eng::Object> LastLevelNotice;

    // Reported by the bike (BikeSession).
    void GameOver() override;
    void LevelComplete() override;
    void showCheckPoint(eng::Object* sig) override;
    // Called once by the level set, right after it has switched the level on.
    void InitializeBike();

    // Handlers of the scene's controls.
    void btn_Next();
    void btn_MainMenu();
    void btn_Replay();
    void btn_pause();
    void btn_resume();
    // From the pause panel: back to the last checkpoint for a life, by the crash rules.
    void btn_BackToCheckpoint();
    void Btn_skip();
    void btn_moreVem();
    void CancelRevive();
    void ReviveUsingCoin();
    void ReviveWatchVideo();
    void HideRevivePanel();
    void ShowControls();
    void HideControls();

    // Completion handlers of rewarded videos: true when the video was watched to the end.
    void SkipLevel(bool completed);
    void RewardRevive(bool completed);

    // Delayed calls by name.
    void LateStart();
    void Count();
    // True once the count-down has shown its last step: the rider has the bike.
    bool countDownOver() const { return CId >= int(counter.size()); }

    static void reflect(eng::Reflector<GameManager2>& r);

  protected:
    void awake() override;
    void start() override;
    // The back key and P: pause while riding, resume on the pause panel; the back key also
    // answers the other panels as their way-out buttons do.
    void update() override;
    void onDestroy() override;

  private:
    friend struct GameManager2Probe;  // read access for tests

    void ShowLives();
    void ShowRevivePanel();
    void btn_reSpawn();
    eng::Routine waitGameOver();
    eng::Routine waitlevelComplete();
    eng::Routine loadMainMenu();
    int levelCount() const;
    bool isLastLevel(int level) const;
    void setMusicVolume(float volume);
    eng::Transform* reviveSlider() const;
};

}  // namespace game
