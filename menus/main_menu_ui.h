#pragma once
// The "MainMenu" scene: coin balance, the way on to level selection, the settings panel (sound
// graphics quality and the master volume), the exit question, the store, maker and privacy pages,
// and free coins for a rewarded video. At its first frame it applies the stored sound and quality
// to the engine for the whole run and counts the menu's starts; when the settings cannot be saved
// it says so, once a run. The master volume (0 to 1 on its slider) scales every sound; the sound
// switch still mutes whatever the volume.
#include "engine/audio/audio_fields.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "engine/ui/slider.h"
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
    eng::Ref<eng::Slider> VolumeSlider;

    // Handlers of the scene's controls.
    void btn_Play();
    // The challenge mode's menus ("TemplateMenu").
    void btn_Challenge();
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
    // Applies and stores the value of VolumeSlider.
    void SetVolume();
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
    // The back key: closes the uppermost open panel, else asks the exit question.
    void update() override;

  private:
    void Set_initial_Sound();
    void Set_initial_Quality();
    void Set_initial_Volume();
    void SetSoundUI();
    void SetQualityUI();
    void openPanel(eng::Object* panel);
    void closePanel(eng::Object* panel);
    void OnSettingsClosed();
    void OnExitClosed();
    void showSaveNotice();

    eng::Ref<eng::AudioSource> srcBtnClick;
    // Opened and not yet asked to close (a closing panel stays up while it slides out).
    bool settingsOpen = false;
    bool exitOpen = false;
};

}  // namespace game
