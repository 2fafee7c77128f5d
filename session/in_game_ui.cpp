/*
 * Switches the level's panels in answer to the game events and the button names, and keeps the
 * race clock. startGameTime is the shared zero point: start() sets it, OnGameStart() sets it
 * again, and both the clock text and the final currentRaceTime are measured from it. Pausing goes
 * through the global time scale, which onEnable() puts back to 1.
 */
#include "session/in_game_ui.h"

#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"
#include "framework/oru_events.h"

namespace game {

TB_REGISTER(INGameUI)

void INGameUI::reflect(eng::Reflector<INGameUI>& r) {
    r.field("HUD", &INGameUI::HUD)
        .field("TutorialMenu", &INGameUI::TutorialMenu)
        .field("ResumeMenu", &INGameUI::ResumeMenu)
        .field("GratificationMenu", &INGameUI::GratificationMenu)
        .field("LevelCompleteMenu", &INGameUI::LevelCompleteMenu)
        .field("GameOverMenu", &INGameUI::GameOverMenu)
        .field("MagnetTimer", &INGameUI::MagnetTimer)
        .field("SpeakerOn", &INGameUI::SpeakerOn)
        .field("SpeakerOff", &INGameUI::SpeakerOff)
        .field("RetryCountText", &INGameUI::RetryCountText)
        .field("LevelTime", &INGameUI::LevelTime)
        .field("startGameTime", &INGameUI::startGameTime)
        .field("EndGameTime", &INGameUI::EndGameTime)
        .field("MainMenuScene", &INGameUI::MainMenuScene)
        .op("magnetTimerExample", &INGameUI::magnetTimerExample)
        .op("GameEnd", &INGameUI::GameEnd);
}

namespace {

// A reference that gives null is skipped, so a scene may leave a panel unassigned.
void show(const eng::Ref<eng::Object>& o, bool on) {
    if (eng::Object* p = o.get()) p->setActive(on);
}

}  // namespace

std::string INGameUI::FormatRaceTime(float seconds) {
    // NaN, infinite and negative times show as zero; llround has no usable result for a value that
    // is not finite.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // Rounded to whole milliseconds before it is split, so the carry reaches every part: 59.9996 s
    // becomes 60000 ms and shows 1 minute, 0 seconds, 0 milliseconds. Rounding the parts one by
    // one could show 1000 milliseconds.
    const long long ms = std::llround(double(seconds) * 1000.0);
    // The remainder drops whole hours: 3660000 ms is 61 minutes and shows as 1.
    const long long minutes = (ms / 60000) % 60;
    const long long secs = (ms / 1000) % 60;
    const long long millis = ms % 1000;
    return std::to_string(minutes) + "M:  " + std::to_string(secs) +
           "S:  " + std::to_string(millis) + "Ms";
}

void INGameUI::awake() {
    // A race time left from another level is not this level's.
    currentRaceTime = 0;
    show(TutorialMenu, true);
    show(HUD, false);
    show(LevelCompleteMenu, false);
    show(ResumeMenu, false);
}

void INGameUI::onEnable() {
    // The base class has its own enabling work, so an override must call it. Each Subscribe below
    // needs its matching Unsubscribe in onDisable(), or the events would keep a handler for a
    // disabled object.
    Oru::onEnable();
    OruEvents::OnGameStart.Subscribe(this, &INGameUI::OnGameStart);
    OruEvents::OnGameComplete.Subscribe(this, &INGameUI::OnGameComplete);
    OruEvents::OnGameEnd.Subscribe(this, &INGameUI::OnGameEnd);
    show(LevelCompleteMenu, false);
    show(HUD, false);
    show(ResumeMenu, false);
    // The "Pause" button leaves the scale at 0 and the "Restart" branch does not change it, so a
    // level reloaded from the pause panel relies on this line to run again.
    eng::Time::setTimeScale(1);
}

void INGameUI::onDisable() {
    Oru::onDisable();
    OruEvents::OnGameStart.Unsubscribe(this, &INGameUI::OnGameStart);
    OruEvents::OnGameComplete.Unsubscribe(this, &INGameUI::OnGameComplete);
    OruEvents::OnGameEnd.Unsubscribe(this, &INGameUI::OnGameEnd);
}

void INGameUI::start() {
    // A first zero point for the clock until the start event comes; OnGameStart() then moves it,
    // so time spent before the start does not count.
    startGameTime = eng::Time::timeSinceLevelLoad();
}

void INGameUI::OnGameStart(const Sender&, const EventArgs&) {
    show(HUD, true);
    show(LevelCompleteMenu, false);
    show(ResumeMenu, false);
    startGameTime = eng::Time::timeSinceLevelLoad();
}

void INGameUI::OnGameComplete(const Sender&, const EventArgs&) {
    eng::Log::info("yeah");
    show(HUD, false);
    show(LevelCompleteMenu, true);
    // A start at 12 s and a completion at 87.25 s after the level load store 75.25. The value is
    // static and stays readable after this component is gone.
    currentRaceTime = eng::Time::timeSinceLevelLoad() - startGameTime;
}

void INGameUI::OnGameEnd(const Sender&, const EventArgs&) {
    show(HUD, false);
    show(ResumeMenu, false);
    show(LevelCompleteMenu, false);
    show(GameOverMenu, true);
}

void INGameUI::update() {
    // No event here tells of a changed retry count, so the text is rebuilt on every update.
    if (eng::Text* t = RetryCountText.get())
        t->setText(std::to_string(RetryCountLeft) + " / " + std::to_string(TotalRetryCount));
}

void INGameUI::fixedUpdate() {
    Time_IngameCount();
}

void INGameUI::Time_IngameCount() {
    const float now = eng::Time::timeSinceLevelLoad();
    // Limits the clock text to about ten changes a second: after a write at 2.0 s, a step at 2.08
    // s returns and the first step past 2.1 s writes again.
    if (now - timeUpdate < 0.1f) return;
    if (eng::Text* t = LevelTime.get()) t->setText(FormatRaceTime(now - startGameTime));
    timeUpdate = now;
}

void INGameUI::OnButtonClick(const Sender& sender, const EventArgs&) {
    // The whole name must match, case included; any other name falls through every branch and does
    // nothing.
    const std::string name = sender.ToString();
    if (name == "Pause") {
        show(ResumeMenu, true);
        show(HUD, false);
        // "Resume" has to undo all three of these steps; a new step added here needs its opposite
        // there.
        eng::Time::setTimeScale(0);
    } else if (name == "Resume") {
        show(ResumeMenu, false);
        show(HUD, true);
        eng::Time::setTimeScale(1);
    } else if (name == "Restart" || name == "Retry") {
        reloadScene();
        GameRestart = true;
    } else if (name == "Mainmenu") {
        LoadScene(MainMenuScene);
    }
    // "SoundON" and "SoundOFF" are heard by the sound settings, not here.
}

void INGameUI::reloadScene() {
    // The active scene is loaded again by its own name, so one component serves any level scene.
    // Without a scene manager the request is dropped.
    if (eng::SceneManager::exists()) LoadScene(eng::SceneManager::current().activeSceneName());
}

void INGameUI::onValidate() {
    // Just these three panels are reported when unassigned; the other references may stay empty
    // without a message.
    const std::pair<const char*, bool> panels[] = {{"HUD", bool(HUD)},
                                                   {"LevelCompleteMenu", bool(LevelCompleteMenu)},
                                                   {"GameOverMenu", bool(GameOverMenu)}};
    for (const auto& [field, set] : panels)
        if (!set) eng::Log::warning(gameObject().name() + ": INGameUI has no " + field);
}

void INGameUI::magnetTimerExample() {
    if (OruTimer* timer = MagnetTimer.get()) timer->StartTimer(20);
}

void INGameUI::GameEnd() {}

}  // namespace game
