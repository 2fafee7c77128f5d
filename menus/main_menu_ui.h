#pragma once
// The "MainMenu" scene: coin balance, the way on to level selection, the settings panel (sound
// and graphics quality), the exit question, the store, maker and privacy pages, and free coins
// for a rewarded video. At its first frame it applies the stored sound and quality to the engine
// for the whole run and counts the menu's starts; when the settings cannot be saved it says so,
// once a run.
#include "engine/audio/audio_fields.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"

namespace game {

class MainMenuUI : public eng::Behaviour {
    TB_COMPONENT(MainMenuUI, eng::Behaviour)

  public:
    eng::ClipPtr BtnClickClip;
    eng::Ref<eng::Object> TemporaryLoading;
    // Each panel's first child is the part that slides.
    eng::Ref<eng::Object> SettingsPanel;
    eng::Ref<eng::Object> ExitPanel;
    eng::Ref<eng::Object> SoundOnBtn;
    eng::Ref<eng::Object> SoundOffBtn;
    eng::Ref<eng::Object> LowTick;
    eng::Ref<eng::Object> HighTick;
    eng::Ref<eng::Object> congratsPanel;
    eng::Ref<eng::Text> CoinsText;

    // Handlers of the scene's controls.
    void btn_Play();
    void btn_More_Vem();
    void btn_rate_Now();
    void btn_PrivacyPolicy();
    void btn_SettingsOpen();
    void btn_SettingsClose();
    void btn_Exit();
    void btn_RejectExit();
    void btn_AcceptExit();
    void BtnWatchVideo();
    void VideoReward(bool completed);
    void SetSound(bool status);
    void SetQuality(bool high);
    void PlaySound();
    void showCoins();

    // Whether the player has been told this run that progress cannot be saved (once a run).
    static inline bool saveNoticeShown = false;
    static constexpr const char* kSaveNoticeText =
        "Progress cannot be saved: the settings file cannot be written.";

    // Where a closed panel's slider rests, and how long a slide takes.
    static constexpr float kHiddenY = -1200.f;
    static constexpr float kSlideSeconds = 0.5f;

    static void reflect(eng::Reflector<MainMenuUI>& r);

  protected:
    void start() override;

  private:
    void Set_initial_Sound();
    void Set_initial_Quality();
    void SetSoundUI();
    void SetQualityUI();
    void openPanel(eng::Object* panel);
    void closePanel(eng::Object* panel);
    void OnSettingsClosed();
    void OnExitClosed();
    void showSaveNotice();

    eng::Ref<eng::AudioSource> srcBtnClick;
};

}  // namespace game
