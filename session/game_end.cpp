/*
 * Scores the race once, at the first frame, then lets update walk a chain of states that writes
 * the results to the card. start runs score, and through it storeStars, before the first update,
 * so the states find their values ready. The chain follows the order in the switch (time, retries,
 * score, currency, buttons, None), not the numeric order of the enum. The best score is kept by
 * scene name, the stars by level number.
 */
#include "session/game_end.h"

#include <cmath>
#include <cstdio>

#include "audio/sound_names.h"
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/player_prefs.h"
#include "framework/oru_events.h"
#include "framework/rounding.h"
#include "persistence/store_keys.h"
#include "persistence/total_currency.h"
#include "session/game_controller.h"
#include "session/in_game_ui.h"

namespace game {

TB_REGISTER(GameEnd)

void GameEnd::reflect(eng::Reflector<GameEnd>& r) {
    r.field("finalScore", &GameEnd::finalScore)
        .field("bestScore", &GameEnd::bestScore)
        .field("ErnedCurrencyText", &GameEnd::ErnedCurrencyText)
        .field("LevelTime", &GameEnd::LevelTime)
        .field("Retrytext", &GameEnd::Retrytext)
        .field("buttonGroup", &GameEnd::buttonGroup)
        .field("newSticker", &GameEnd::newSticker)
        .field("Stars", &GameEnd::Stars)
        .field("presentstate", &GameEnd::presentstate)
        .field("ScoreMultiplier", &GameEnd::ScoreMultiplier)
        .field("MainMenuScene", &GameEnd::MainMenuScene);
}

namespace {

// An unassigned reference is skipped, here and in write, so a card that lacks a part still runs
// through all its states.
void show(const eng::Ref<eng::Object>& o, bool on) {
    if (eng::Object* p = o.get()) p->setActive(on);
}

void write(const eng::Ref<eng::Text>& t, const std::string& s) {
    if (eng::Text* p = t.get()) p->setText(s);
}

std::string activeSceneName() {
    return eng::SceneManager::exists() ? eng::SceneManager::current().activeSceneName() : "";
}

}  // namespace

std::string GameEnd::FormatRaceTime(float seconds) {
    char buf[32];
    // Rounds to hundredths: 83.456 becomes 83.46. An extremely large time is cut to the buffer's
    // 31 characters instead of running past it.
    std::snprintf(buf, sizeof buf, "%.2f", double(seconds));
    return buf;
}

void GameEnd::awake() {
    retryUsed = RetryCountLeft;
}

void GameEnd::start() {
    // The state is a field that scene files can set, so it is put back to the first one; starting
    // further along would skip lines of the card.
    presentstate = scorecardstates::show_LevelTime;
    show(buttonGroup, false);
    show(newSticker, false);
    for (auto& star : Stars) show(star, false);
    OruEvents::PlaySingleShotSound.Raise("GameEnd");
    score(INGameUI::currentRaceTime, activeSceneName());
    StopLoopSpound(LoopSounds::EngineSound);
}

void GameEnd::score(float raceTime, const std::string& sceneName) {
    const std::string key = keys::bestScore(sceneName);
    scored_ = true;
    // Zero, negative, infinite and NaN times all fail this test, which keeps them out of the
    // divisions below.
    hasScore_ = std::isfinite(raceTime) && raceTime > 0;
    if (!hasScore_) {
        eng::Log::warning("GameEnd: no race time (" + std::to_string(raceTime) +
                          " s); the card shows no score and stores nothing");
        RaceScore = 0;
        EarnedCurrency = 0;
        highScore = eng::PlayerPrefs::GetInt(key, 0);
        return;
    }
    // With the default multiplier of 1000, a time of 25 s scores 40 and earns 40 / 25 = 1.6,
    // rounded to 2. The time divides twice, so the currency falls faster than the score.
    RaceScore = Round(ScoreMultiplier / raceTime);
    EarnedCurrency = RoundToInt(RaceScore / raceTime);
    // Equalling the stored best is not a new best; a scene without a stored one counts as 0.
    if (RaceScore > float(eng::PlayerPrefs::GetInt(key, 0))) {
        eng::PlayerPrefs::SetInt(key, RoundToInt(RaceScore));
        isAchivedNewBest = true;
    }
    highScore = eng::PlayerPrefs::GetInt(key, 0);
    storeStars(raceTime);
}

// The stars open the next level: a non-zero "Level_" + n lets the level menu open level n + 1.
void GameEnd::storeStars(float raceTime) {
    GameController* level = GameController::Static.get();
    if (!level) level = eng::Object::findObjectOfType<GameController>();
    if (!level) {
        eng::Log::warning("GameEnd: no GameController in the scene; no stars");
        return;
    }
    // Set before the LevelNumber test, so a level that keeps no stars still shows them on the
    // card.
    earnedStars_ = level->StarsFor(raceTime);
    if (level->LevelNumber < 0) return;
    const std::string key = keys::levelStars(level->LevelNumber);
    // A worse replay keeps the old result: 2 stars after a stored 3 write nothing.
    if (earnedStars_ > eng::PlayerPrefs::GetInt(key, 0))
        eng::PlayerPrefs::SetInt(key, earnedStars_);
}

void GameEnd::update() {
    using S = scorecardstates;
    switch (presentstate) {
        case S::show_LevelTime:
            write(LevelTime, hasScore_ ? FormatRaceTime(INGameUI::currentRaceTime) : "-");
            presentstate = S::show_RetryCount;
            break;
        case S::show_RetryCount:
            if (RetryCountLeft >= TotalRetryCount) RetryCountLeft = TotalRetryCount;
            write(Retrytext, std::to_string(RetryCountLeft));
            presentstate = S::show_Score;
            break;
        case S::show_Score:
            write(finalScore, hasScore_ ? std::to_string(RoundToInt(RaceScore)) : "-");
            write(bestScore, std::to_string(highScore));
            for (size_t i = 0; i < Stars.size(); ++i) show(Stars[i], int(i) < earnedStars_);
            presentstate = S::show_currency;
            break;
        case S::show_currency:
            write(ErnedCurrencyText, std::to_string(EarnedCurrency));
            presentstate = S::show_buttons;
            break;
        case S::show_buttons:
            // The state moves to None in this same frame, so the currency is added once. The
            // display is refreshed after the balance has changed.
            TotalCurrency::AddToStoredBalance(EarnedCurrency);
            if (TotalCurrency* display = TotalCurrency::Static.get()) display->UpdateCurrency();
            if (isAchivedNewBest) show(newSticker, true);
            show(buttonGroup, true);
            OruEvents::showAdd.Raise(nullptr);
            presentstate = S::None;
            break;
        case S::None:
            break;
    }
}

void GameEnd::OnButtonClick(const Sender& sender, const EventArgs&) {
    const std::string name = sender.ToString();
    if (name == "PlayAgain") {
        reloadScene();
        gameObject().setActive(false);
    } else if (name == "MainMenu") {
        LoadScene(MainMenuScene);
    }
    // "FB" shares nothing.
}

void GameEnd::reloadScene() {
    if (eng::SceneManager::exists()) LoadScene(eng::SceneManager::current().activeSceneName());
}

void GameEnd::onValidate() {
    // Written as a negation so that NaN, for which > 0 is false, is reported too.
    if (!(ScoreMultiplier > 0) || !std::isfinite(ScoreMultiplier))
        eng::Log::error(gameObject().name() + ": GameEnd needs a ScoreMultiplier above 0");
    // Without its buttons the card is a dead end.
    if (!buttonGroup) eng::Log::error(gameObject().name() + ": GameEnd has no buttonGroup");
}

}  // namespace game
