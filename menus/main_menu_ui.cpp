/*
 * Applies the stored settings at start and then keeps engine, store and controls in step as the
 * player changes them. The Set_initial methods for sound and quality go through the same setters
 * as the buttons, so all three are updated on one path. Panels open and close by sliding their
 * first child, with settingsOpen and exitOpen recording what was asked for, since a closing panel
 * is still active during its slide. Leaving for another scene raises TemporaryLoading, which also
 * blocks the back key.
 */
#include "menus/main_menu_ui.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ads/ads.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/platform/app_links.h"
#include "engine/platform/screen.h"
#include "engine/render/quality.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/player_prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "framework/back_key.h"
#include "framework/oru_events.h"
#include "framework/saturating.h"
#include "menus/menu_util.h"
#include "persistence/preferences.h"
#include "persistence/store_keys.h"

namespace game {

TB_REGISTER(MainMenuUI)

void MainMenuUI::reflect(eng::Reflector<MainMenuUI>& r) {
    r.field("BtnClickClip", &MainMenuUI::BtnClickClip)
        .field("TemporaryLoading", &MainMenuUI::TemporaryLoading)
        .field("SettingsPanel", &MainMenuUI::SettingsPanel)
        .field("ExitPanel", &MainMenuUI::ExitPanel)
        .field("SoundOnBtn", &MainMenuUI::SoundOnBtn)
        .field("SoundOffBtn", &MainMenuUI::SoundOffBtn)
        .field("LowTick", &MainMenuUI::LowTick)
        .field("HighTick", &MainMenuUI::HighTick)
        .field("congratsPanel", &MainMenuUI::congratsPanel)
        .field("CoinsText", &MainMenuUI::CoinsText)
        .field("VolumeSlider", &MainMenuUI::VolumeSlider);
    r.op("btn_Play", &MainMenuUI::btn_Play)
        .op("btn_Challenge", &MainMenuUI::btn_Challenge)
        .op("btn_More_Vem", &MainMenuUI::btn_More_Vem)
        .op("btn_rate_Now", &MainMenuUI::btn_rate_Now)
        .op("btn_PrivacyPolicy", &MainMenuUI::btn_PrivacyPolicy)
        .op("btn_SettingsOpen", &MainMenuUI::btn_SettingsOpen)
        .op("btn_SettingsClose", &MainMenuUI::btn_SettingsClose)
        .op("btn_Exit", &MainMenuUI::btn_Exit)
        .op("btn_RejectExit", &MainMenuUI::btn_RejectExit)
        .op("btn_AcceptExit", &MainMenuUI::btn_AcceptExit)
        .op("BtnWatchVideo", &MainMenuUI::BtnWatchVideo)
        .op("VideoReward", &MainMenuUI::VideoReward)
        .op("SetSound", &MainMenuUI::SetSound)
        .op("SetQuality", &MainMenuUI::SetQuality)
        .op("SetVolume", &MainMenuUI::SetVolume)
        .op("PlaySound", &MainMenuUI::PlaySound)
        .op("showCoins", &MainMenuUI::showCoins);
}

void MainMenuUI::start() {
    eng::Ads::initialize();
    // Created here rather than wired in the scene, so PlaySound has no source before start has run
    // and does nothing until then.
    srcBtnClick.reset(gameObject().addComponent<eng::AudioSource>());
    setActive(TemporaryLoading, false);
    // A menu reached from a paused level must not stay paused or silent.
    eng::AudioListener::pause(false);
    eng::Time::setTimeScale(1);

    // Saturating, so the counter stops at the top of its range instead of wrapping to a negative
    // number.
    int starts = SaturatingAdd(Preferences::Instance().RateUs(), 1);
    Preferences::Instance().RateUs(starts);
    eng::Log::info(std::to_string(starts));
    // True on every eighth start: 8, 16, 24 and so on, where the low three bits are zero.
    if ((starts & 7) == 0) eng::Log::info("in rateus");

    Set_initial_Sound();
    Set_initial_Quality();
    Set_initial_Volume();
    showCoins();
    showSaveNotice();
    eng::Ads::showBanner(eng::BannerPosition::Top, eng::BannerSize::Adaptive);
}

void MainMenuUI::update() {
    if (!BackKeyDown()) return;
    // Covers both an unset reference and an inactive object.
    auto shown = [](const eng::Ref<eng::Object>& o) { return o && o->activeSelf(); };
    if (shown(TemporaryLoading)) return;  // on the way out
    // The uppermost panel first, as its own close control would.
    if (shown(congratsPanel))
        setActive(congratsPanel, false);
    else if (exitOpen)
        btn_RejectExit();
    else if (settingsOpen)
        btn_SettingsClose();
    else
        btn_Exit();
}

void MainMenuUI::btn_Play() {
    PlaySound();
    // Besides covering the menu, this makes update ignore the back key, so the exit question
    // cannot open during the load.
    setActive(TemporaryLoading, true);
    eng::SceneManager::LoadScene("LevelSelection");
}

void MainMenuUI::btn_Challenge() {
    PlaySound();
    setActive(TemporaryLoading, true);
    eng::SceneManager::LoadScene("TemplateMenu");
}

void MainMenuUI::btn_More_Vem() {
    PlaySound();
    openLink(eng::AppLinks::get(eng::AppLinks::kDeveloperPage));
}

void MainMenuUI::btn_rate_Now() {
    PlaySound();
    openLink(eng::AppLinks::storePageFor(eng::Application::identifier()));
}

void MainMenuUI::btn_PrivacyPolicy() {
    PlaySound();
    openLink(eng::AppLinks::get(eng::AppLinks::kPrivacyPolicy));
}

void MainMenuUI::btn_SettingsOpen() {
    PlaySound();
    // Stays false when the scene has no such panel; otherwise the next back press would be spent
    // on closing something that never appeared.
    settingsOpen = SettingsPanel.get() != nullptr;
    openPanel(SettingsPanel.get());
}

void MainMenuUI::btn_SettingsClose() {
    PlaySound();
    settingsOpen = false;
    closePanel(SettingsPanel.get());
}

void MainMenuUI::btn_Exit() {
    PlaySound();
    exitOpen = ExitPanel.get() != nullptr;
    openPanel(ExitPanel.get());
}

void MainMenuUI::btn_RejectExit() {
    PlaySound();
    exitOpen = false;
    closePanel(ExitPanel.get());
}

void MainMenuUI::btn_AcceptExit() {
    PlaySound();
    eng::Application::quit();
}

void MainMenuUI::BtnWatchVideo() {
    if (!eng::Ads::isRewardedVideoAvailable()) return;
    // A Ref instead of the bare pointer, because the video can outlast this menu; get() is tested
    // before the reward is paid.
    eng::Ref<MainMenuUI> self(this);
    // The handler is skipped when the menu is gone by the time the video ends.
    eng::Ads::showRewardedVideo(
        [self](bool watched) {
            if (MainMenuUI* m = self.get()) m->VideoReward(watched);
        },
        this);
}

void MainMenuUI::VideoReward(bool completed) {
    // An abandoned video pays nothing and shows no panel.
    if (!completed) return;
    // A balance of 500 becomes 1500; near the limit it stops there instead of overflowing. The
    // balance is stored before showCoins reads it back.
    Preferences::Instance().Coins(SaturatingAdd(Preferences::Instance().Coins(), 1000));
    setActive(congratsPanel, true);
    showCoins();
}

// The preference is written before SetSoundUI, which takes its state from the store and not from
// the argument. The switch uses volume, separate from masterVolume, so turning sound back on
// leaves the slider's setting intact.
void MainMenuUI::SetSound(bool status) {
    eng::AudioListener::volume(status ? 1.f : 0.f);
    Preferences::Instance().SoundStatus(status ? 1 : 0);
    SetSoundUI();
}

void MainMenuUI::SetQuality(bool high) {
    eng::QualitySettings::setQualityLevel(high ? 1 : 0);
    // The image effects, high range and far view of the riding scenes go with the quality.
    OruEvents::isEffectsEnabled = high;
    Preferences::Instance().QualityStatus(high ? 1 : 0);
    // Must follow the write above, since the ticks are drawn from the stored value.
    SetQualityUI();
}

namespace {
// Clamped on reading, so a stored value outside 0 to 100 can drive neither the engine nor the
// slider out of range.
int storedVolumePercent() {
    int v = eng::PlayerPrefs::GetInt(keys::kMasterVolume, keys::kMasterVolumeDefault);
    return std::clamp(v, 0, 100);
}
}  // namespace

void MainMenuUI::Set_initial_Volume() {
    float v = storedVolumePercent() / 100.f;
    eng::AudioListener::masterVolume(v);
    // Set without notifying, so showing the stored value does not run SetVolume and write it back.
    if (eng::Slider* s = VolumeSlider.get()) s->setValueWithoutNotify(v);
}

void MainMenuUI::SetVolume() {
    eng::Slider* s = VolumeSlider.get();
    if (!s) return;
    float v = std::clamp(s->normalizedValue(), 0.f, 1.f);
    // Applied before the check below and unrounded, so the sound follows every small movement even
    // when nothing is stored.
    eng::AudioListener::masterVolume(v);
    // Dragging reports every step; the store is written only when the percentage changes.
    int percent = int(std::lround(v * 100.f));
    // A slider at 0.734 gives 73; moving to 0.731 gives 73 again and returns, while 0.736 gives 74
    // and is written. The HasKey test lets the first choice be stored even when it equals the
    // default.
    if (percent == storedVolumePercent() && eng::PlayerPrefs::HasKey(keys::kMasterVolume)) return;
    eng::PlayerPrefs::SetInt(keys::kMasterVolume, percent);
    eng::PlayerPrefs::Save();
}

void MainMenuUI::PlaySound() {
    eng::AudioSource* src = srcBtnClick.get();
    if (!src) return;
    src->clip(BtnClickClip);
    src->Play();
}

void MainMenuUI::showCoins() {
    if (eng::Text* t = CoinsText.get()) t->setText(coinsLabel(Preferences::Instance().Coins()));
}

void MainMenuUI::Set_initial_Sound() {
    SetSound(Preferences::Instance().SoundStatus() != 0);
}

void MainMenuUI::Set_initial_Quality() {
    SetQuality(Preferences::Instance().QualityStatus() != 0);
}

// Exactly one of the two buttons is meant to show, so both are set from the same value.
void MainMenuUI::SetSoundUI() {
    bool on = Preferences::Instance().SoundStatus() != 0;
    setActive(SoundOnBtn, on);
    setActive(SoundOffBtn, !on);
}

void MainMenuUI::SetQualityUI() {
    bool high = Preferences::Instance().QualityStatus() != 0;
    setActive(LowTick, !high);
    setActive(HighTick, high);
}

// The panel is activated before the slide, so that the movement is visible. A panel without
// children simply appears, without a slide.
void MainMenuUI::openPanel(eng::Object* panel) {
    if (!panel) return;
    panel->setActive(true);
    if (eng::Transform* slider = panel->transform().getChild(0))
        eng::Tween::moveLocal(*slider, eng::Vec3::zero(), kSlideSeconds)
            .setEase(eng::Ease::OutBounce);
}

void MainMenuUI::closePanel(eng::Object* panel) {
    if (!panel) return;
    eng::Transform* slider = panel->transform().getChild(0);
    // With nothing to slide there is no completion callback to wait for, so the panel is hidden at
    // once.
    if (!slider) {
        panel->setActive(false);
        return;
    }
    // The panel stays up while its slider leaves, and is hidden when the slide ends.
    eng::Ref<MainMenuUI> self(this);
    // Decided now and captured as a bool, so the callback needs no panel pointer that may be gone
    // when the slide ends.
    bool settings = panel == SettingsPanel.get();
    eng::Tween::moveLocal(*slider, {0, kHiddenY, 0}, kSlideSeconds).onComplete([self, settings] {
        MainMenuUI* m = self.get();
        if (!m) return;
        if (settings)
            m->OnSettingsClosed();
        else
            m->OnExitClosed();
    });
}

// A line at the foot of the menu, under the panels, when the store cannot keep what the player
// does (a read-only or locked settings file): they should know before they play, not after.
void MainMenuUI::showSaveNotice() {
    // The flag is set only when the notice is really shown. If saving works on this visit and
    // fails on a later one in the same run, the player is still told then.
    if (saveNoticeShown || eng::PlayerPrefs::store().canSave()) return;
    saveNoticeShown = true;
    eng::Log::warning("Main menu: progress cannot be saved to " + eng::PlayerPrefs::store().path());
    eng::Object* notice = eng::Object::create("SaveNotice", &transform());
    // A sibling index means something only under the same parent, hence the parent test. Taking
    // the settings panel's index puts the notice just before it, so the panel draws over the text.
    if (eng::Object* panel = SettingsPanel.get();
        panel && panel->transform().parent() == &transform())
        notice->transform().setSiblingIndex(panel->transform().siblingIndex());
    auto* rect = notice->addComponent<eng::RectTransform>();
    // The anchors span the parent's bottom edge. With a width delta of -40 and a centred pivot,
    // the line keeps 20 units free on each side; it is 44 high and starts 24 above the edge.
    rect->setAnchorMin({0, 0});
    rect->setAnchorMax({1, 0});
    rect->setPivot({0.5f, 0});
    rect->setSizeDelta({-40, 44});
    rect->setAnchoredPosition({0, 24});
    auto* text = notice->addComponent<eng::Text>();
    text->setText(kSaveNoticeText);
    text->setFontSize(26);
    text->setFontStyle(eng::Text::FontStyle::Bold);
    text->setAlignment(eng::TextAnchor::MiddleCenter);
    // The text may shrink from 26 down to 14 to stay inside the fixed height on narrow screens.
    text->setBestFit(true);
    text->setBestFitRange(14, 26);
    text->setColor({1.f, 0.93f, 0.55f, 1.f});
    // The notice must not take touches meant for controls beneath it.
    text->setRaycastTarget(false);
}

// Runs from the slide's completion callback, or not at all when the panel has no slider, as
// closePanel then hides it directly.
void MainMenuUI::OnSettingsClosed() {
    setActive(SettingsPanel, false);
}

void MainMenuUI::OnExitClosed() {
    setActive(ExitPanel, false);
}

}  // namespace game
