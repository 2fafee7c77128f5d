#pragma once
// The score card at the end of a template level. At its first frame it scores the race time
// (ScoreMultiplier / time, and that score / time in currency), keeps the best score of the scene
// and the best stars of the level, then reveals one line a frame: the time, the retries, the
// score with the best and the stars, the currency, and last the buttons, when the currency is
// added to "TotalCurrency".
//
// Without a race time (the level never completed) the card shows dashes for the time and the
// score, the retries, the stored best, no stars and no currency, and stores nothing.
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/enum_names.h"
#include "engine/scene/registry.h"
#include "engine/ui/text.h"
#include "framework/oru.h"

namespace game {

// The line the score card reveals next. The numbers are what scene files store.
enum class scorecardstates {
    show_LevelTime = 0,
    show_RetryCount = 1,
    show_buttons = 2,
    show_currency = 3,
    show_Score = 4,
    None = 5,
};
TB_ENUM_NAMES(scorecardstates, {0, "show_LevelTime"}, {1, "show_RetryCount"}, {2, "show_buttons"},
              {3, "show_currency"}, {4, "show_Score"}, {5, "None"})

class GameEnd : public Oru {
    TB_COMPONENT(GameEnd, Oru)

  public:
    // A class-wide time span; nothing reads it yet.
    static inline std::chrono::milliseconds time{0};

    eng::Ref<eng::Text> finalScore;
    eng::Ref<eng::Text> bestScore;
    eng::Ref<eng::Text> ErnedCurrencyText;
    eng::Ref<eng::Text> LevelTime;
    eng::Ref<eng::Text> Retrytext;
    eng::Ref<eng::Object> buttonGroup;
    eng::Ref<eng::Object> newSticker;
    // The star pictures; the first n are shown for n stars.
    std::vector<eng::Ref<eng::Object>> Stars;
    scorecardstates presentstate = scorecardstates::show_LevelTime;
    float ScoreMultiplier = 1000;
    // The scene the "MainMenu" button loads: the menus the level was started from.
    std::string MainMenuScene = "MainMenu";

    // The card's text for a race time: seconds with two decimals.
    static std::string FormatRaceTime(float seconds);

    // True once the card has scored the race (at its first frame).
    bool hasScored() const { return scored_; }
    bool hasScore() const { return hasScore_; }
    float raceScore() const { return RaceScore; }
    int earnedCurrency() const { return EarnedCurrency; }
    int shownHighScore() const { return highScore; }
    bool achievedNewBest() const { return isAchivedNewBest; }
    int earnedStars() const { return earnedStars_; }

    void OnButtonClick(const Sender& sender, const EventArgs& e) override;

    static void reflect(eng::Reflector<GameEnd>& r);

  protected:
    void awake() override;
    void start() override;
    void update() override;
    void onValidate() override;

  private:
    void score(float raceTime, const std::string& sceneName);
    void storeStars(float raceTime);
    void reloadScene();

    std::string TimeToDisplay;
    bool isAchivedNewBest = false;
    int highScore = 0;
    float RaceScore = 0;
    int EarnedCurrency = 0;
    int retryUsed = 0;
    bool hasScore_ = false;
    bool scored_ = false;
    int earnedStars_ = 0;
};

}  // namespace game
