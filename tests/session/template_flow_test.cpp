// The template game flow in a small template level: the in-game interface and its race clock,
// the score card with its best score, stars and currency, the level preparation, the player
// spawners, the developer keys and the data holders.
#include <gtest/gtest.h>

#include "engine/ads/ads.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_manager.h"
#include "framework/oru.h"
#include "framework/oru_button_events.h"
#include "framework/oru_events.h"
#include "riding/bike_controller.h"
#include "session/game_controller.h"
#include "session/game_end.h"
#include "session/game_manager.h"
#include "session/in_game_ui.h"
#include "session/try_count_data.h"
#include "session_fixture.h"

namespace game::testing {
namespace {

// The name does several jobs: it is the scene's file name, the front of the best-score key
// (AirportLevel_1BestScore), and the source of the AirportLevel loop sound. The star key uses the
// controller's LevelNumber instead, giving Level_1.
const char* const kLevel = "AirportLevel_1";

Json obj(const std::string& name, Json components = Json::array(), Json children = Json::array(),
         bool active = true) {
    Json o = {{"name", name}, {"components", components}};
    if (!children.empty()) o["children"] = children;
    if (!active) o["active"] = false;
    return o;
}
Json text(const std::string& name) {
    return obj(name, Json::array({{{"type", "Text"}}}));
}

// The level's controller: level 1, 3 stars within 5 s, 2 within 20 s.
Json controller(Json extra = Json::object()) {
    Json c = {
        {"type", "GameController"}, {"LevelNumber", 1}, {"ThreeStarTime", 5}, {"TwoStarTime", 20}};
    // update() replaces fields of the same name and adds the others, so a test can change a par
    // time as well as hand in a field such as UiPrefab.
    c.update(extra);
    return obj("Level", Json::array({c}));
}

// The interface with its panels; the score card sits in the level-complete panel.
Json ui() {
    // The paths lead to nodes built further down in this function, under Complete, which starts
    // switched off. The card's lines are therefore not revealed until something activates that
    // panel.
    Json card = {
        {"type", "GameEnd"},
        {"finalScore", "UI/Complete/Card/Score"},
        {"bestScore", "UI/Complete/Card/Best"},
        {"ErnedCurrencyText", "UI/Complete/Card/Currency"},
        {"LevelTime", "UI/Complete/Card/Time"},
        {"Retrytext", "UI/Complete/Card/Retries"},
        {"buttonGroup", "UI/Complete/Card/Buttons"},
        {"newSticker", "UI/Complete/Card/New"},
        {"Stars", {"UI/Complete/Card/Star1", "UI/Complete/Card/Star2", "UI/Complete/Card/Star3"}},
        {"presentstate", "None"}};
    Json in = {{"type", "INGameUI"},
               {"HUD", "UI/HUD"},
               {"TutorialMenu", "UI/Tutorial"},
               {"ResumeMenu", "UI/Resume"},
               {"LevelCompleteMenu", "UI/Complete"},
               {"GameOverMenu", "UI/GameOver"},
               {"RetryCountText", "UI/HUD/Retries"},
               {"LevelTime", "UI/HUD/Clock"}};
    // HUD is on and Tutorial is off in the file, yet after the first frame the tests find them the
    // other way round: the running level swaps them.
    return obj(
        "UI", Json::array({in}),
        Json::array({
            obj("HUD", Json::array(), Json::array({text("Retries"), text("Clock")})),
            obj("Tutorial", Json::array(), Json::array(), false),
            obj("Resume", Json::array(), Json::array(), false),
            obj("GameOver", Json::array({{{"type", "GameOverScript"}}}), Json::array(), false),
            obj("Complete", Json::array(),
                Json::array(
                    {obj("Card", Json::array({card}),
                         Json::array({text("Time"), text("Retries"), text("Score"), text("Best"),
                                      text("Currency"), obj("Buttons"), obj("New"), obj("Star1"),
                                      obj("Star2"), obj("Star3")}))}),
                false),
        }));
}

void writeLevel(SessionGame& g, Json extraObjects = Json::array(),
                Json controllerFields = Json::object()) {
    // Controller first, interface second, then the extras in the given order. MainMenu is written
    // too, so a button that leaves the level has a scene to load.
    Json objects = Json::array({controller(controllerFields), ui()});
    for (auto& o : extraObjects) objects.push_back(o);
    g.writeScene(kLevel, {{"objects", objects}});
    g.writeScene("MainMenu", {{"objects", Json::array({obj("Menu")})}});
}

// The retry numbers are static and outlive a fixture, so tests call this before building a game.
// The total of 5 is the one behind the "0 / 5" on the HUD.
void reset() {
    Oru::RetryCountLeft = 0;
    Oru::TotalRetryCount = 5;
    eng::Log::clear();
}

// Brings up the card for a race of `seconds`, as the game complete does.
void showCard(SessionGame& g, float seconds) {
    // Set the time before the panel goes on, as the card's reveal starts from there.
    // OnGameComplete isn't raised, so the interface's own clock doesn't supply the time.
    INGameUI::currentRaceTime = seconds;
    g.find("UI/Complete")->setActive(true);
}

GameEnd* card(SessionGame& g) {
    return g.find("UI/Complete/Card")->getComponent<GameEnd>();
}

std::string shownStars(SessionGame& g) {
    std::string s;
    for (int i = 1; i <= 3; ++i)
        s += g.active("UI/Complete/Card/Star" + std::to_string(i)) ? "*" : ".";
    return s;
}

// Presses a button by name and waits for the scene load it asks for.
bool pressAndLoad(SessionGame& g, const std::string& button, const std::string& scene) {
    // A reload of the same level leaves the scene name unchanged, so the name alone would pass
    // before anything happened. The count is taken before the raise and must have gone up too;
    // after 3 simulated seconds the wait gives up and returns false.
    const unsigned before = g.runtime().scenes().loadCount();
    OruButtonEvents::buttonUp.Raise(button);
    return g.runUntil(
        [&] { return g.runtime().scenes().loadCount() > before && g.scene() == scene; }, 3);
}

// Events are queued, not applied: step a frame afterwards for the game to see them. Keys stay down
// until releaseKeys() queues the matching KeyUp.
void pressKeys(std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        eng::InputEvent e;
        e.kind = eng::InputEvent::Kind::KeyDown;
        e.key = k;
        eng::Input::queue(e);
    }
}
void releaseKeys(std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        eng::InputEvent e;
        e.kind = eng::InputEvent::Kind::KeyUp;
        e.key = k;
        eng::Input::queue(e);
    }
}

// ---- score card ----------------------------------------------------------------------------

struct Sample {
    // Race time and what the card should show for it. The score is 1000 / seconds and the currency
    // is score / seconds, both rounded, so 10 s gives 100 points and 100 / 10 = 10; with par times
    // of 5 and 20 that run earns two stars.
    float seconds;
    const char* time;
    const char* score;
    int currency;
    const char* stars;
};

TEST(ScoreCard, RevealsOneLineAFrameForTheSampleTimes) {
    const Sample samples[] = {
        {10, "10.00", "100", 10, "**."},
        {50, "50.00", "20", 0, "*.."},  // 20 / 50 = 0.4 rounds to 0
        {4, "4.00", "250", 62, "***"},  // 62.5 rounds to the even 62
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.seconds);
        reset();
        SessionGame g;
        writeLevel(g);
        // The earnings go to TotalCurrency; coins is a separate key, preset here to show that the
        // card leaves it at 1000.
        g.preset("coins", 1000);
        ASSERT_TRUE(g.start(kLevel));
        g.frames(1);
        showCard(g, s.seconds);

        g.frames(1);  // the time
        EXPECT_EQ(g.text("UI/Complete/Card/Time"), s.time);
        EXPECT_EQ(g.text("UI/Complete/Card/Retries"), "");
        EXPECT_FALSE(g.active("UI/Complete/Card/Buttons"));
        EXPECT_FALSE(g.active("UI/Complete/Card/New"));
        EXPECT_EQ(shownStars(g), "...");
        g.frames(1);  // the retries
        EXPECT_EQ(g.text("UI/Complete/Card/Retries"), "0");
        EXPECT_EQ(g.text("UI/Complete/Card/Score"), "");
        g.frames(1);  // score, best and stars
        EXPECT_EQ(g.text("UI/Complete/Card/Score"), s.score);
        EXPECT_EQ(g.text("UI/Complete/Card/Best"), s.score);
        EXPECT_EQ(shownStars(g), s.stars);
        EXPECT_EQ(g.text("UI/Complete/Card/Currency"), "");
        g.frames(1);  // the currency, not yet paid
        EXPECT_EQ(g.text("UI/Complete/Card/Currency"), std::to_string(s.currency));
        // A default of -1 tells a key never stored from a stored 0. The 50 s sample needs this: it
        // earns 0, so the key reads -1 before the pay and 0 after it.
        EXPECT_EQ(g.pref("TotalCurrency", -1), -1);
        EXPECT_FALSE(g.active("UI/Complete/Card/Buttons"));
        g.frames(1);  // the buttons, and the pay
        EXPECT_TRUE(g.active("UI/Complete/Card/Buttons"));
        EXPECT_TRUE(g.active("UI/Complete/Card/New"));
        EXPECT_EQ(g.pref("TotalCurrency", -1), s.currency);
        EXPECT_EQ(g.pref("coins"), 1000);
        EXPECT_EQ(g.pref(std::string(kLevel) + "BestScore"), std::stoi(s.score));
        // The position of the first dot is the number of stars: 2 for "**.", 1 for "*..". With
        // "***" there is no dot, and 3 is used.
        EXPECT_EQ(g.pref("Level_1"), int(std::string(s.stars).find('.') == std::string::npos
                                             ? 3
                                             : std::string(s.stars).find('.')));
        g.frames(3);  // nothing more, and the pay only once
        EXPECT_EQ(g.pref("TotalCurrency", -1), s.currency);
    }
}

TEST(ScoreCard, KeepsTheBestScoreAndTheMostStarsOverLaterRuns) {
    reset();
    SessionGame g;
    writeLevel(g);
    // The sum starts at 5 so that adding and overwriting give different results: 5 + 10 = 15, then
    // + 0, then + 62 = 77.
    g.preset("TotalCurrency", 5);
    ASSERT_TRUE(g.start(kLevel));
    g.frames(1);

    showCard(g, 10);  // 100 points, 10 currency, 2 stars
    g.frames(5);
    EXPECT_TRUE(g.active("UI/Complete/Card/New"));
    EXPECT_EQ(g.pref("TotalCurrency"), 15);
    EXPECT_EQ(g.pref("Level_1"), 2);

    // Play again: the card switches itself off and the level starts afresh.
    ASSERT_TRUE(pressAndLoad(g, "PlayAgain", kLevel));
    EXPECT_FALSE(g.active("UI/Complete"));
    // The race time is static and would outlive the reload, so the new level has to set it back to
    // 0 itself.
    EXPECT_EQ(INGameUI::currentRaceTime, 0);
    showCard(g, 50);  // 20 points, nothing earned, 1 star
    g.frames(5);
    EXPECT_EQ(g.text("UI/Complete/Card/Score"), "20");
    EXPECT_EQ(g.text("UI/Complete/Card/Best"), "100");
    EXPECT_FALSE(g.active("UI/Complete/Card/New"));
    EXPECT_TRUE(g.active("UI/Complete/Card/Buttons"));
    EXPECT_EQ(shownStars(g), "*..");
    EXPECT_EQ(g.pref(std::string(kLevel) + "BestScore"), 100);
    EXPECT_EQ(g.pref("Level_1"), 2);
    EXPECT_EQ(g.pref("TotalCurrency"), 15);

    ASSERT_TRUE(pressAndLoad(g, "PlayAgain", kLevel));
    showCard(g, 4);  // a new best and 3 stars
    g.frames(5);
    EXPECT_EQ(g.text("UI/Complete/Card/Best"), "250");
    EXPECT_TRUE(g.active("UI/Complete/Card/New"));
    EXPECT_EQ(g.pref("Level_1"), 3);
    EXPECT_EQ(g.pref("TotalCurrency"), 77);

    ASSERT_TRUE(pressAndLoad(g, "MainMenu", "MainMenu"));
}

TEST(ScoreCard, WithoutARaceTimeShowsNoScoreAndStoresNothing) {
    // NaN is neither above nor below 0, so a test for t <= 0 would let it through; the card has to
    // treat it like 0 and -3, as a run without a time.
    for (float t : {0.f, -3.f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(t);
        reset();
        SessionGame g;
        writeLevel(g);
        g.preset(std::string(kLevel) + "BestScore", 80);
        g.preset("Level_1", 1);
        g.preset("TotalCurrency", 40);
        ASSERT_TRUE(g.start(kLevel));
        g.frames(1);
        showCard(g, t);
        g.frames(5);
        EXPECT_EQ(g.text("UI/Complete/Card/Time"), "-");
        EXPECT_EQ(g.text("UI/Complete/Card/Score"), "-");
        EXPECT_EQ(g.text("UI/Complete/Card/Best"), "80");
        EXPECT_EQ(g.text("UI/Complete/Card/Currency"), "0");
        EXPECT_EQ(shownStars(g), "...");
        EXPECT_FALSE(g.active("UI/Complete/Card/New"));
        EXPECT_TRUE(g.active("UI/Complete/Card/Buttons"));
        EXPECT_EQ(g.pref(std::string(kLevel) + "BestScore"), 80);
        EXPECT_EQ(g.pref("Level_1"), 1);
        EXPECT_EQ(g.pref("TotalCurrency"), 40);
        EXPECT_TRUE(eng::Log::contains("GameEnd: no race time"));
    }
}

TEST(ScoreCard, CapsTheRetriesAtTheTotal) {
    // Below, at and above the total of 5. The cap is also written back to the static, so 9 becomes
    // 5 there and not just on the card.
    const struct { int left, shown; } cases[] = {{3, 3}, {5, 5}, {9, 5}};
    for (auto c : cases) {
        reset();
        SessionGame g;
        writeLevel(g);
        ASSERT_TRUE(g.start(kLevel));
        g.frames(1);
        Oru::RetryCountLeft = c.left;
        showCard(g, 10);
        g.frames(2);
        EXPECT_EQ(g.text("UI/Complete/Card/Retries"), std::to_string(c.shown)) << c.left;
        EXPECT_EQ(Oru::RetryCountLeft, c.shown);
    }
    reset();
}

TEST(ScoreCard, ALevelWithoutANumberShowsItsStarsButStoresNone) {
    reset();
    SessionGame g;
    writeLevel(g, Json::array(), {{"LevelNumber", -1}});
    ASSERT_TRUE(g.start(kLevel));
    EXPECT_TRUE(eng::Log::contains("has no LevelNumber; its stars are not stored"));
    g.frames(1);
    showCard(g, 4);
    g.frames(5);
    EXPECT_EQ(shownStars(g), "***");
    // Looks at Level_-1, Level_0 and Level_1, so a result stored under the bad number, or under a
    // neighbour, would be found.
    for (int n = -1; n <= 1; ++n) EXPECT_EQ(g.pref("Level_" + std::to_string(n), -1), -1);
}

// ---- the in-game interface -----------------------------------------------------------------

TEST(InGameUI, FromTheStartThroughTheRaceToTheCard) {
    reset();
    SessionGame g;
    writeLevel(g);
    ASSERT_TRUE(g.start(kLevel));
    g.frames(1);
    EXPECT_TRUE(g.active("UI/Tutorial"));
    EXPECT_FALSE(g.active("UI/HUD"));
    EXPECT_EQ(g.text("UI/HUD/Retries"), "0 / 5");

    // A second passes before the race begins; the clock counts from OnGameStart, so this second
    // must not be part of the time checked below.
    g.seconds(1);
    OruEvents::OnGameStart.Raise(nullptr);
    EXPECT_TRUE(g.active("UI/HUD"));
    g.seconds(75.25);
    // The clock is written at most every 0.1 s, so it lags by up to that.
    const std::string clock = g.text("UI/HUD/Clock");
    EXPECT_EQ(clock.rfind("1M:  15S:  ", 0), 0u) << clock;
    Oru::RetryCountLeft = 2;
    g.frames(1);
    EXPECT_EQ(g.text("UI/HUD/Retries"), "2 / 5");

    OruEvents::OnGameComplete.Raise(nullptr);
    EXPECT_TRUE(eng::Log::contains("yeah"));
    EXPECT_FALSE(g.active("UI/HUD"));
    EXPECT_TRUE(g.active("UI/Complete"));
    // 75.25 s is 4515 frames; the single frame stepped for the retry text adds 1/60, giving
    // 75.267, which the card shows as 75.27.
    EXPECT_NEAR(INGameUI::currentRaceTime, 75.25 + 1.0 / 60, 1e-3);
    g.frames(5);
    EXPECT_EQ(g.text("UI/Complete/Card/Time"), "75.27");
    EXPECT_EQ(g.text("UI/Complete/Card/Score"), "13");  // 1000 / 75.27
    EXPECT_EQ(g.text("UI/Complete/Card/Retries"), "2");
    reset();
}

TEST(InGameUI, RaceClockText) {
    // 59.9996 s is rounded to 60000 ms before it is split, so it reads 1M 0S and not 59S 1000Ms.
    // 3661.5 s is 61 minutes and 1.5 s; the full hour is dropped. A negative time reads as 0.
    const struct {
        float seconds;
        const char* shows;
    } cases[] = {{0, "0M:  0S:  0Ms"},
                 {75.25f, "1M:  15S:  250Ms"},
                 {59.9996f, "1M:  0S:  0Ms"},
                 {3661.5f, "1M:  1S:  500Ms"},  // hours are not shown
                 {-2, "0M:  0S:  0Ms"}};
    for (auto c : cases) EXPECT_EQ(INGameUI::FormatRaceTime(c.seconds), c.shows) << c.seconds;
}

TEST(InGameUI, PauseFreezesTheClockAndResumeGoesOn) {
    reset();
    SessionGame g;
    writeLevel(g);
    ASSERT_TRUE(g.start(kLevel));
    g.frames(1);
    OruEvents::OnGameStart.Raise(nullptr);
    g.seconds(2);
    OruButtonEvents::buttonUp.Raise("Pause");
    // A scale of 0 stops game time but not the frames: the 3 s below are still 180 steps, through
    // which the clock text must not move.
    EXPECT_EQ(eng::Time::timeScale(), 0);
    EXPECT_TRUE(g.active("UI/Resume"));
    EXPECT_FALSE(g.active("UI/HUD"));
    const std::string frozen = g.text("UI/HUD/Clock");
    g.seconds(3);
    EXPECT_EQ(g.text("UI/HUD/Clock"), frozen);
    // The sound buttons and near names do nothing here.
    for (const char* name : {"SoundON", "SoundOFF", "pause", "Resume2"}) {
        OruButtonEvents::buttonUp.Raise(name);
        EXPECT_EQ(eng::Time::timeScale(), 0) << name;
        EXPECT_TRUE(g.active("UI/Resume")) << name;
    }
    OruButtonEvents::buttonUp.Raise("Resume");
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_FALSE(g.active("UI/Resume"));
    EXPECT_TRUE(g.active("UI/HUD"));
    g.seconds(1);
    EXPECT_NE(g.text("UI/HUD/Clock"), frozen);
}

TEST(InGameUI, RestartAndRetryReloadTheLevelAndMarkTheRestart) {
    for (const char* button : {"Restart", "Retry"}) {
        reset();
        SessionGame g;
        writeLevel(g);
        ASSERT_TRUE(g.start(kLevel));
        g.frames(1);
        OruEvents::OnGameStart.Raise(nullptr);
        // A marker: if the level weren't really loaded afresh, find("Level") below would return
        // null, as the old object now has another name.
        g.find("Level")->setName("Touched");
        ASSERT_TRUE(pressAndLoad(g, button, kLevel)) << button;
        EXPECT_TRUE(Oru::GameRestart);
        EXPECT_NE(g.find("Level"), nullptr);
        EXPECT_FALSE(g.active("UI/HUD"));
        Oru::GameRestart = false;
    }
    SessionGame g;
    writeLevel(g);
    ASSERT_TRUE(g.start(kLevel));
    g.frames(1);
    // On the interface the button is spelled Mainmenu, on the card MainMenu. Button names are
    // compared with case, as the ignored "pause" in the test above shows.
    ASSERT_TRUE(pressAndLoad(g, "Mainmenu", "MainMenu"));
}

TEST(InGameUI, WithTheTutorialTheLevelStartsAtOnceAlsoAfterARetry) {
    reset();
    SessionGame g;
    // With this component the level needs no OnGameStart from the test: the HUD is up after one
    // frame. HudMenu and TutorialContainer point at the same panels as the interface.
    Json tutorial = obj(
        "Tutorial",
        Json::array(
            {{{"type", "Tutorial"}, {"HudMenu", "UI/HUD"}, {"TutorialContainer", "UI/Tutorial"}}}));
    writeLevel(g, Json::array({tutorial}));
    ASSERT_TRUE(g.start(kLevel));
    g.frames(1);
    EXPECT_TRUE(g.active("UI/HUD"));
    // Long enough to separate the two runs: a clock that kept the first start would read 3S or
    // more at the check at the end.
    g.seconds(3);
    ASSERT_TRUE(pressAndLoad(g, "Retry", kLevel));
    g.frames(1);
    EXPECT_TRUE(g.active("UI/HUD"));
    EXPECT_FALSE(Oru::GameRestart);
    // The clock runs from this start, not from the first run's.
    g.seconds(0.5);
    EXPECT_EQ(g.text("UI/HUD/Clock").rfind("0M:  0S:  ", 0), 0u) << g.text("UI/HUD/Clock");
}

TEST(InGameUI, TheGameEndBringsUpTheGameOverPanelThatStopsTheEngine) {
    reset();
    SessionGame g;
    writeLevel(g);
    ASSERT_TRUE(g.start(kLevel));
    g.frames(1);
    std::vector<std::string> stopped;
    // The unary + turns the lambda into a plain function pointer, which can't capture, so it
    // reaches the vector through a static pointer instead. The function pointer is kept in heard
    // because Unsubscribe needs it again.
    static std::vector<std::string>* sink;
    sink = &stopped;
    auto heard = +[](const Sender& s, const EventArgs&) { sink->push_back(s.ToString()); };
    OruEvents::StopLoopSound.Subscribe(heard);
    OruEvents::OnGameStart.Raise(nullptr);
    OruEvents::OnGameEnd.Raise(nullptr);
    EXPECT_FALSE(g.active("UI/HUD"));
    EXPECT_TRUE(g.active("UI/GameOver"));
    EXPECT_EQ(stopped, std::vector<std::string>{"EngineSound"});
    ASSERT_TRUE(pressAndLoad(g, "PlayAgain", kLevel));
    EXPECT_FALSE(g.active("UI/GameOver"));
    // stopped is destroyed before g, so the handler must be gone before the game is torn down and
    // could raise the event into a dead vector.
    OruEvents::StopLoopSound.Unsubscribe(heard);
}

// ---- with the bike --------------------------------------------------------------------------

Json bikeObjects() {
    Json start = {{"name", "Start"}, {"tag", "StartSpawnPoint"}, {"position", {2, 1, 0}}};
    // Without gravity the bike stays put through the long waits. The Player tag lets the level's
    // controller find it, and until another checkpoint is passed it comes back to Start at (2, 1,
    // 0).
    Json bike = obj("Bike", Json::array({{{"type", "Rigidbody"}, {"useGravity", false}},
                                         {{"type", "bikeController"}}}));
    bike["tag"] = "Player";
    return Json::array({start, bike});
}

TEST(TemplateRun, TheBikeCountsItsRetriesUpToTheTotalThenTheGameEnds) {
    reset();
    SessionGame g;
    writeLevel(g, bikeObjects());
    ASSERT_TRUE(g.start(kLevel));
    g.frames(1);
    OruEvents::OnGameStart.Raise(nullptr);
    g.frames(1);
    EXPECT_EQ(g.text("UI/HUD/Retries"), "0 / 5");
    // Crashes 1 to 5 each use a retry and the ride goes on. The sixth, after the loop, finds 5 of
    // 5 used and ends the game instead.
    for (int crash = 1; crash <= 5; ++crash) {
        g.find("Bike")->sendMessage("MakeGameOver");
        g.frames(2);
        EXPECT_EQ(g.text("UI/HUD/Retries"), std::to_string(crash) + " / 5");
        EXPECT_TRUE(g.active("UI/HUD"));
        EXPECT_FALSE(g.active("UI/GameOver"));
    }
    g.find("Bike")->sendMessage("MakeGameOver");
    g.frames(2);
    EXPECT_FALSE(g.active("UI/HUD"));
    EXPECT_TRUE(g.active("UI/GameOver"));
}

TEST(TemplateRun, AFinishAfterTwoRetriesShowsThemOnTheCard) {
    reset();
    SessionGame g;
    writeLevel(g, bikeObjects());
    ASSERT_TRUE(g.start(kLevel));
    g.frames(1);
    OruEvents::OnGameStart.Raise(nullptr);
    g.seconds(3);
    g.find("Bike")->sendMessage("MakeGameOver");
    g.seconds(3);
    g.find("Bike")->sendMessage("MakeGameOver");
    g.seconds(2);
    // 3 + 3 + 2 s: a retry doesn't restart the race clock, so the finish is at 8.00. That gives
    // 1000 / 8 = 125 points, 125 / 8 = 15.6 rounded to 16, and two stars for a time between 5 and
    // 20.
    g.find("Bike")->sendMessage("MakeGameComplete");
    EXPECT_TRUE(g.active("UI/Complete"));
    EXPECT_FALSE(g.find("Bike")->getComponent<bikeController>()->enabled());
    g.frames(5);
    EXPECT_EQ(g.text("UI/Complete/Card/Time"), "8.00");
    EXPECT_EQ(g.text("UI/Complete/Card/Retries"), "2");
    EXPECT_EQ(g.text("UI/Complete/Card/Score"), "125");
    EXPECT_EQ(g.text("UI/Complete/Card/Currency"), "16");  // 15.6
    EXPECT_EQ(shownStars(g), "**.");
    EXPECT_EQ(g.pref("Level_1"), 2);
    EXPECT_EQ(g.pref("TotalCurrency"), 16);
}

// ---- the continue offer in this flow ------------------------------------------------------

// The game end brings up the continue offer; when it runs out the offer brings up the
// game-over panel. A watched video continues the ride.
Json uiWithContinueOffer() {
    Json u = ui();
    // Index 0 is the INGameUI component of ui(). The interface now opens the offer at the game
    // end, and the game-over panel is reached through the offer's gameEnd field.
    u["components"][0]["GameOverMenu"] = "UI/Continue";
    Json offer = {{"type", "WatchVideoToContinueGame"}, {"fillmage", "UI/Continue/Ring"},
                  {"counter", "UI/Continue/Count"},     {"gameEnd", "UI/GameOver"},
                  {"Watchvediomenu", "UI/Continue"},    {"HUD", "UI/HUD"}};
    // The reward is wired in data: when the adapter reports a watched video, it calls
    // afterWatchedVideo on the offer component of the same panel.
    Json adapter = {{"type", "RewardedVideoAdapter"},
                    {"onWatched",
                     {{{"target", "UI/Continue"},
                       {"type", "WatchVideoToContinueGame"},
                       {"op", "afterWatchedVideo"}}}}};
    u["children"].push_back(
        obj("Continue", Json::array({adapter, offer}),
            Json::array(
                {obj("Ring", Json::array({{{"type", "Image"}, {"imageType", 2}}})), text("Count")}),
            false));
    return u;
}

TEST(ContinueOffer, AWatchedVideoContinuesTheRideAndARunOutOfferEndsTheGame) {
    for (bool watch : {true, false}) {
        SCOPED_TRACE(watch);
        reset();
        SessionGame g;
        g.writeScene(kLevel, {{"objects", Json::array({controller(), uiWithContinueOffer()})}});
        g.writeScene("MainMenu", {{"objects", Json::array({obj("Menu")})}});
        ASSERT_TRUE(g.start(kLevel));
        eng::Ads::setDuration(eng::AdFormat::RewardedVideo, 1.f);
        RespawnCounter respawns;
        g.frames(1);
        OruEvents::OnGameStart.Raise(nullptr);
        g.seconds(2);
        OruEvents::OnGameEnd.Raise(nullptr);
        EXPECT_TRUE(g.active("UI/Continue"));
        EXPECT_FALSE(g.active("UI/GameOver"));
        EXPECT_FALSE(g.active("UI/HUD"));
        g.seconds(1);
        // 18 after 1 s, and run out by 10.1 s in the other branch, fits a count that starts at 20
        // and drops by 2 a second.
        EXPECT_EQ(g.text("UI/Continue/Count"), "18");
        if (watch) {
            OruButtonEvents::buttonUp.Raise("WatchVideo");
            EXPECT_TRUE(eng::Ads::isShowing());
            g.seconds(1.5);
            EXPECT_EQ(respawns.count(), 1);
            EXPECT_TRUE(g.active("UI/HUD"));
            EXPECT_FALSE(g.active("UI/Continue"));
            // Longer than the offer's own run of about 10 s, so a countdown still going after the
            // video would have ended the game by the check.
            g.seconds(12);
            EXPECT_FALSE(g.active("UI/GameOver"));
        } else {
            g.seconds(9.1);
            EXPECT_EQ(respawns.count(), 0);
            EXPECT_TRUE(g.active("UI/GameOver"));
            EXPECT_FALSE(g.active("UI/Continue"));
            ASSERT_TRUE(pressAndLoad(g, "MainMenu", "MainMenu"));
        }
    }
}

// After the bike's own game over (retries spent), a watched video brings the bike back to life
// at its last checkpoint with one retry left: the next crash respawns it, the one after ends the
// game again and brings the offer back.
TEST(ContinueOffer, AWatchedVideoRevivesTheBikeAtItsCheckpointWithOneRetryLeft) {
    reset();
    SessionGame g;
    Json objects = bikeObjects();
    // writeLevel() doesn't fit here because it adds the plain ui(), so the scene is put together
    // by hand, with the controller first as it is there.
    objects.insert(objects.begin(), controller());
    objects.push_back(uiWithContinueOffer());
    g.writeScene(kLevel, {{"objects", objects}});
    g.writeScene("MainMenu", {{"objects", Json::array({obj("Menu")})}});
    ASSERT_TRUE(g.start(kLevel));
    eng::Ads::setDuration(eng::AdFormat::RewardedVideo, 1.f);
    g.frames(1);
    OruEvents::OnGameStart.Raise(nullptr);
    g.frames(1);
    eng::Object* bikeObject = g.find("Bike");
    auto* bike = bikeObject->getComponent<bikeController>();
    // Six crashes: 0 to 4 use the five retries and the last one ends the game.
    for (int crash = 0; crash <= 5; ++crash) {
        bikeObject->sendMessage("MakeGameOver");
        g.frames(2);
    }
    ASSERT_TRUE(g.active("UI/Continue"));
    EXPECT_FALSE(bike->enabled());
    // RetryCountLeft counts the retries used, as the "5 / 5" on the HUD shows further down. Going
    // from 5 to 4 after the video is therefore what gives one back.
    EXPECT_EQ(Oru::RetryCountLeft, 5);

    bikeObject->transform().setPosition({30, 4, 0});  // where it crashed
    RespawnCounter respawns;
    OruButtonEvents::buttonUp.Raise("WatchVideo");
    g.seconds(1.5);
    EXPECT_EQ(respawns.count(), 1);
    EXPECT_TRUE(bike->enabled());
    EXPECT_EQ(bike->playerState, PlayerStates::Alive);
    EXPECT_EQ(bikeObject->transform().position(), eng::Vec3(2, 1, 0));  // the start point
    EXPECT_EQ(Oru::RetryCountLeft, 4);
    EXPECT_EQ(g.text("UI/HUD/Retries"), "4 / 5");
    EXPECT_TRUE(g.active("UI/HUD"));
    EXPECT_FALSE(g.active("UI/Continue"));

    bikeObject->sendMessage("MakeGameOver");  // the retry given back
    g.frames(2);
    EXPECT_EQ(g.text("UI/HUD/Retries"), "5 / 5");
    EXPECT_FALSE(g.active("UI/Continue"));
    bikeObject->sendMessage("MakeGameOver");  // and the game is over again
    g.frames(2);
    EXPECT_TRUE(g.active("UI/Continue"));
    EXPECT_FALSE(bike->enabled());
    reset();
}

// ---- level preparation ---------------------------------------------------------------------

TEST(GameController, PreparesTheLevelAndBringsObstaclesBackOnRespawn) {
    reset();
    SessionGame g;
    // The trigger flag is a parameter because preparation changes it for one tag: Fall is written
    // as solid and must come out as a trigger, while Rock must stay solid.
    auto tagged = [](const std::string& name, const std::string& tag, bool trigger) {
        Json o = obj(name, Json::array({{{"type", "BoxCollider"}, {"isTrigger", trigger}}}));
        o["tag"] = tag;
        return o;
    };
    writeLevel(g,
               Json::array({tagged("Fall", "FallDownCollider", false),
                            tagged("Rock", "Obstacle", false), tagged("Log", "Obstacle", false)}));
    std::vector<std::string> loops;
    static std::vector<std::string>* sink;
    sink = &loops;
    auto heard = +[](const Sender& s, const EventArgs&) { sink->push_back(s.ToString()); };
    // Subscribe before start(), as the loop sound is raised while the level comes up.
    OruEvents::PlayLoopSound.Subscribe(heard);
    ASSERT_TRUE(g.start(kLevel));
    g.frames(1);
    EXPECT_EQ(loops, std::vector<std::string>{"AirportLevel"});
    EXPECT_TRUE(g.find("Fall")->getComponent<eng::Collider>()->isTrigger());
    EXPECT_FALSE(g.find("Rock")->getComponent<eng::Collider>()->isTrigger());

    // A hit switches an obstacle's collider off; another one was switched off altogether.
    g.find("Rock")->getComponent<eng::Collider>()->setEnabled(false);
    g.find("Log")->setActive(false);
    g.find("Fall")->getComponent<eng::Collider>()->setEnabled(false);
    // No frame is stepped before the checks, so the objects must be back by the time Raise
    // returns.
    OruEvents::OnPlayerRespawn.Raise(nullptr);
    for (const char* name : {"Fall", "Rock", "Log"}) {
        EXPECT_TRUE(g.active(name)) << name;
        EXPECT_TRUE(g.find(name)->getComponent<eng::Collider>()->enabled()) << name;
    }
    OruEvents::PlayLoopSound.Unsubscribe(heard);
}

TEST(GameController, TheLoopFollowsTheSceneName) {
    // The part of the name before the underscore picks the loop. SkyLevel isn't among the known
    // ones, so no loop is raised and the list stays empty.
    const struct {
        const char* scene;
        std::vector<std::string> loops;
    } cases[] = {
        {"ForestLevel_2", {"ForestLevel"}}, {"WaterLevel_3", {"WaterLevel"}}, {"SkyLevel_1", {}}};
    static std::vector<std::string>* sink;
    for (const auto& c : cases) {
        reset();
        SessionGame g;
        g.writeScene(c.scene, {{"objects", Json::array({controller()})}});
        std::vector<std::string> loops;
        sink = &loops;
        auto heard = +[](const Sender& s, const EventArgs&) { sink->push_back(s.ToString()); };
        OruEvents::PlayLoopSound.Subscribe(heard);
        ASSERT_TRUE(g.start(c.scene));
        g.frames(1);
        EXPECT_EQ(loops, c.loops) << c.scene;
        OruEvents::PlayLoopSound.Unsubscribe(heard);
    }
}

TEST(GameController, AddsTheInterfaceOnlyToALevelWithoutOne) {
    for (bool hasUi : {false, true}) {
        reset();
        SessionGame g;
        g.writeTemplate("ui/Interface", obj("Interface", Json::array({{{"type", "INGameUI"}}})));
        Json objects = Json::array({controller({{"UiPrefab", {{"template", "ui/Interface"}}}})});
        if (hasUi) objects.push_back(ui());
        g.writeScene(kLevel, {{"objects", objects}});
        ASSERT_TRUE(g.start(kLevel));
        g.frames(2);
        // One interface in both rounds, for different reasons: without ui() the controller builds
        // the template, and with it the template must be left alone, or the count would be 2.
        EXPECT_EQ(eng::Object::findObjectsOfType<INGameUI>().size(), 1u) << hasUi;
    }
}

// Player templates "players/P0" and "players/P1", told apart by their names.
void writePlayers(SessionGame& g) {
    // The height of 9 shows where a player got its place: a spawner that uses a start point moves
    // it away, one that doesn't leaves it at (0, 9, 0).
    for (int i = 0; i < 2; ++i)
        g.writeTemplate("players/P" + std::to_string(i), {{"name", "P" + std::to_string(i)},
                                                          {"tag", "Player"},
                                                          {"position", {0, 9, 0}},
                                                          {"rotation", {0, 90, 0}}});
}

TEST(GameController, SpawnsTheStoredBikeAtTheStartOrTheNearestOne) {
    // An index outside 0 to 1 is clamped to the nearer end: 7 gives P1 and -2 gives P0, each with
    // a log line. A valid index must not log, so the last check compares in both directions.
    const struct {
        int stored;
        const char* spawned;
        bool logs;
    } cases[] = {{0, "P0", false}, {1, "P1", false}, {7, "P1", true}, {-2, "P0", true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.stored);
        reset();
        SessionGame g;
        writePlayers(g);
        Json start = {{"name", "Start"}, {"tag", "StartSpawnPoint"}, {"position", {4, 1, 0}}};
        writeLevel(
            g, Json::array({start}),
            {{"Playersprefab", {{{"template", "players/P0"}}, {{"template", "players/P1"}}}}});
        g.preset("bike", c.stored);
        ASSERT_TRUE(g.start(kLevel));
        g.frames(1);
        GameController* gc = GameController::Static.get();
        ASSERT_NE(gc, nullptr);
        ASSERT_NE(gc->Player.get(), nullptr);
        EXPECT_EQ(gc->Player->name().rfind(c.spawned, 0), 0u) << gc->Player->name();
        EXPECT_EQ(gc->Player->transform().position(), eng::Vec3(4, 1, 0));
        // c.spawned + 1 skips the letter P: for "P1" it leaves "1", the index in the message.
        EXPECT_EQ(eng::Log::contains("Stored bike " + std::to_string(c.stored) +
                                     " is not in the player list (0 to 1); player " +
                                     std::string(c.spawned + 1) + " is used"),
                  c.logs);
    }
}

TEST(GameController, TheGameCompleteStopsTheLoopsAndHaltsTheBikeASecondLater) {
    reset();
    SessionGame g;
    Json player = obj("Bike", Json::array({{{"type", "Rigidbody"}, {"useGravity", false}},
                                           {{"type", "bikeController"}}}));
    player["tag"] = "Player";
    writeLevel(g, Json::array({player}));
    std::vector<std::string> calls;
    static std::vector<std::string>* sink;
    sink = &calls;
    auto heard = +[](const Sender& s, const EventArgs&) { sink->push_back(s.ToString()); };
    OruEvents::OruActionCall.Subscribe(heard);
    ASSERT_TRUE(g.start(kLevel));
    g.frames(1);
    auto* bike = g.find("Bike")->getComponent<bikeController>();
    auto* body = g.find("Bike")->getComponent<eng::Rigidbody>();
    ASSERT_EQ(GameController::Static->Player.get(), g.find("Bike"));
    OruEvents::OnGameComplete.Raise(nullptr);
    EXPECT_TRUE(eng::Log::contains("Done"));
    EXPECT_EQ(calls, std::vector<std::string>{"StopLoopSound"});
    EXPECT_FALSE(bike->enabled());
    // Pushed after the finish with gravity off: at 0.5 s the bike still rolls, and at 1.1 s the
    // velocity is exactly zero, so the halt falls in between. Asking for more than 1, not for 6,
    // leaves room for drag.
    body->velocity({6, 0, 0});
    g.seconds(0.5);
    EXPECT_GT(body->velocity().x, 1);
    g.seconds(0.6);
    EXPECT_EQ(body->velocity(), eng::Vec3::zero());
    OruEvents::OruActionCall.Unsubscribe(heard);
}

TEST(GameController, EditorChecksNameBadParTimes) {
    // Each pair replaces the 5 and 20 of the level. The third has valid values in the wrong order,
    // which gets a line of its own. The lines are there right after start(), with no frame
    // stepped.
    const struct {
        float three, two;
        const char* logs;
    } cases[] = {{0, 20, "needs par times above 0"},
                 {5, -1, "needs par times above 0"},
                 {30, 20, "ThreeStarTime is above TwoStarTime"}};
    for (auto c : cases) {
        reset();
        SessionGame g;
        writeLevel(g, Json::array(), {{"ThreeStarTime", c.three}, {"TwoStarTime", c.two}});
        ASSERT_TRUE(g.start(kLevel));
        EXPECT_TRUE(eng::Log::contains(c.logs)) << c.logs;
    }
}

TEST(EditorChecks, ACardWithoutButtonsAndAnInterfaceWithoutPanelsAreReported) {
    reset();
    SessionGame g;
    // ScoreMultiplier is set to 0 in the file, while the other lines come from fields left out
    // altogether. Each line begins with the object's name, here Card or Ui.
    g.writeScene(
        "Bare",
        {{"objects",
          Json::array({obj("Card", Json::array({{{"type", "GameEnd"}, {"ScoreMultiplier", 0}}})),
                       obj("Ui", Json::array({{{"type", "INGameUI"}}}))})}});
    ASSERT_TRUE(g.start("Bare"));
    for (const char* line :
         {"Card: GameEnd needs a ScoreMultiplier above 0", "Card: GameEnd has no buttonGroup",
          "Ui: INGameUI has no HUD", "Ui: INGameUI has no LevelCompleteMenu",
          "Ui: INGameUI has no GameOverMenu"})
        EXPECT_TRUE(eng::Log::contains(line)) << line;
    eng::Log::clear();
    // The other half of the check: a complete level must not log these lines. It runs in a folder
    // of its own while g still exists, and the log is emptied first so that g's lines aren't
    // found.
    SessionGame full;
    writeLevel(full);
    ASSERT_TRUE(full.start(kLevel));
    EXPECT_FALSE(eng::Log::contains("GameEnd"));
    EXPECT_FALSE(eng::Log::contains("INGameUI has no"));
}

TEST(GameController, StarsFromTheParTimes) {
    // No game is started: StarsFor() needs just the two par times. The limits belong to the better
    // result, so 5 gives 3 stars and 20 gives 2, while 5.01 and 20.5 fall one lower. Times of 0 or
    // less give none.
    GameController gc;
    gc.ThreeStarTime = 5;
    gc.TwoStarTime = 20;
    const struct {
        float t;
        int stars;
    } cases[] = {{0.5f, 3}, {5, 3}, {5.01f, 2}, {20, 2}, {20.5f, 1}, {900, 1}, {0, 0}, {-1, 0}};
    for (auto c : cases) EXPECT_EQ(gc.StarsFor(c.t), c.stars) << c.t;
}

// ---- the plain spawner, developer keys, data ----------------------------------------------

TEST(GameManager, SpawnsTheStoredPlayerIndexOrTheNearestOne) {
    const struct {
        int stored;  // -99: nothing stored
        const char* spawned;
        bool logs;
    } cases[] = {{-99, "P0", false}, {1, "P1", false}, {2, "P1", true}, {-1, "P0", true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.stored);
        reset();
        SessionGame g;
        writePlayers(g);
        g.writeScene(
            "Menu",
            {{"objects",
              Json::array({obj("Spawner", Json::array({{{"type", "GameManager"},
                                                        {"playerPrefabs",
                                                         {{{"template", "players/P0"}},
                                                          {{"template", "players/P1"}}}}}}))})}});
        // With no index stored the spawner takes P0 without a log line, unlike a stored -1, which
        // also gives P0 but is reported.
        if (c.stored != -99) g.preset("PlayerIndex", c.stored);
        ASSERT_TRUE(g.start("Menu"));
        auto* gm = g.find("Spawner")->getComponent<GameManager>();
        ASSERT_NE(gm->Player.get(), nullptr);
        EXPECT_EQ(gm->Player->name().rfind(c.spawned, 0), 0u);
        EXPECT_EQ(gm->Player->transform().position(), eng::Vec3(0, 9, 0));
        EXPECT_EQ(eng::Log::contains("Stored PlayerIndex " + std::to_string(c.stored) +
                                     " is not in the player list"),
                  c.logs);
    }
}

TEST(DeveloperKeys, DigitKeysSetTheTimeScaleTheFirstInOrderWinning) {
    reset();
    SessionGame g;
    g.writeScene(
        "Keys",
        {{"objects", Json::array({obj("Dev", Json::array({{{"type", "KeyPressPaused"}}}))})}});
    ASSERT_TRUE(g.start("Keys"));
    g.frames(1);
    // The cases run in order on one game, and the scale carries over: R isn't a scale key, so the
    // last case still reads the 0.3 set before it. With two keys down at once, 8 beats 0, 7 beats
    // 9 and 9 beats 0.
    const struct {
        std::initializer_list<const char*> keys;
        float scale;
    } cases[] = {{{"8"}, 0.05f},      {{"0"}, 1},      {{"9"}, 0.3f},      {{"7"}, 0},
                 {{"0", "8"}, 0.05f}, {{"9", "7"}, 0}, {{"0", "9"}, 0.3f}, {{"R"}, 0.3f}};
    for (const auto& c : cases) {
        pressKeys(c.keys);
        g.frames(1);
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), c.scale) << *c.keys.begin();
        // The release gets a frame of its own, so the next case begins with no key held.
        releaseKeys(c.keys);
        g.frames(1);
    }
}

TEST(DeveloperKeys, AnUnknownKeyNameIsReportedAsTheFileLoads) {
    reset();
    SessionGame g;
    g.writeScene("Keys",
                 {{"objects", Json::array({obj("Dev", Json::array({{{"type", "KeyPressPaused"},
                                                                    {"motionFast", "F13"}}}))})}});
    ASSERT_TRUE(g.start("Keys"));
    EXPECT_TRUE(eng::Log::contains("Dev: KeyPressPaused has an unknown key name 'F13'"));
}

TEST(DeveloperKeys, RReloadsTheActiveScene) {
    reset();
    SessionGame g;
    g.writeScene("Keys", {{"objects",
                           Json::array({obj("Dev", Json::array({{{"type", "RestartLevel"}}}))})}});
    ASSERT_TRUE(g.start("Keys"));
    g.frames(1);
    const unsigned before = g.runtime().scenes().loadCount();
    // T is the counter-example: five frames later no load may have been counted. After R the scene
    // keeps its name, so the load count is what proves the reload.
    pressKeys({"T"});
    g.frames(5);
    EXPECT_EQ(g.runtime().scenes().loadCount(), before);
    pressKeys({"R"});
    EXPECT_TRUE(g.runUntil([&] { return g.runtime().scenes().loadCount() > before; }, 2));
    EXPECT_EQ(g.scene(), "Keys");
}

TEST(TryCountData, ReadsTheTriesOfEveryLevelAsTheFileLoads) {
    reset();
    SessionGame g;
    // Keys 0 to 80 fill 81 entries. 0 and 80 are the two ends, and 81 lies just outside and must
    // not lengthen the list.
    g.preset("TryCount_Level_0", 2);
    g.preset("TryCount_Level_40", 7);
    g.preset("TryCount_Level_80", 9);
    g.preset("TryCount_Level_81", 5);
    g.writeScene("Data", {{"objects",
                           Json::array({obj("Tries", Json::array({{{"type", "tryCountData"},
                                                                   {"tryCount", {1, 2, 3}}}}))})}});
    ASSERT_TRUE(g.start("Data"));
    const auto& tries = g.find("Tries")->getComponent<tryCountData>()->tryCount;
    ASSERT_EQ(tries.size(), 81u);
    EXPECT_EQ(tries[0], 2);
    // The file gives 2 for this entry. Reading 0 shows that the stored values replace the file's
    // list, with 0 for a level that has none stored.
    EXPECT_EQ(tries[1], 0);
    EXPECT_EQ(tries[40], 7);
    EXPECT_EQ(tries[80], 9);
}

}  // namespace
}  // namespace game::testing
