#pragma once
// The template level's interface: the tutorial panel at first, the head-up display with the race
// clock and the retry line once the game starts, the pause panel, the level-complete panel that
// fixes the race time, and the game-over panel. Its buttons (by the released button's whole
// name): "Pause", "Resume", "Restart" or "Retry", "Mainmenu"; "SoundON" and "SoundOFF" change
// nothing here.
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"
#include "framework/oru.h"
#include "framework/oru_timer.h"

namespace game {

class INGameUI : public Oru {
    TB_COMPONENT(INGameUI, Oru)

  public:
    static inline eng::Ref<INGameUI> Static;
    // Seconds from the game start to the game complete of the current level; 0 until the
    // level completes. The score card reads it.
    static inline float currentRaceTime = 0;

    eng::Ref<eng::Object> HUD;
    eng::Ref<eng::Object> TutorialMenu;
    eng::Ref<eng::Object> ResumeMenu;
    eng::Ref<eng::Object> GratificationMenu;
    eng::Ref<eng::Object> LevelCompleteMenu;
    eng::Ref<eng::Object> GameOverMenu;
    eng::Ref<OruTimer> MagnetTimer;
    eng::Ref<eng::Object> SpeakerOn;
    eng::Ref<eng::Object> SpeakerOff;
    eng::Ref<eng::Text> RetryCountText;
    eng::Ref<eng::Text> LevelTime;
    float startGameTime = 0;
    float EndGameTime = 0;
    // The scene the "Mainmenu" button loads: the menus the level was started from.
    std::string MainMenuScene = "MainMenu";

    // The race clock's text: minutes, seconds and milliseconds of the time rounded to whole
    // milliseconds, as "1M:  15S:  250Ms" (hours are not shown).
    static std::string FormatRaceTime(float seconds);

    void magnetTimerExample();
    void GameEnd();
    void OnButtonClick(const Sender& sender, const EventArgs& e) override;
    void OnGameStart(const Sender& sender, const EventArgs& e);
    void OnGameComplete(const Sender& sender, const EventArgs& e);
    void OnGameEnd(const Sender& sender, const EventArgs& e);

    static void reflect(eng::Reflector<INGameUI>& r);

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onValidate() override;

  private:
    void Time_IngameCount();
    void reloadScene();

    float timeUpdate = 0;
};

}  // namespace game
