// The ghost of the best run end to end: a small template level (the game's own bike template,
// its tutorial starting the race at once, a score card with a play-again button) ridden by
// scripted keys through the headless runner, try after try, as a player races their best.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/store/player_prefs.h"
#include "persistence/store_keys.h"
#include "session/game_end.h"
#include "session/ghost_record.h"
#include "session/ghost_run.h"
#include "session_fixture.h"

namespace game::e2e {
namespace {

const char* const kLevel = "GhostTrial";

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

void writeTrialLevel(ContentCopy& c) {
    Json card = {{"type", "GameEnd"},
                 {"finalScore", "UI/Complete/Card/Score"},
                 {"bestScore", "UI/Complete/Card/Best"},
                 {"ErnedCurrencyText", "UI/Complete/Card/Currency"},
                 {"LevelTime", "UI/Complete/Card/Time"},
                 {"Retrytext", "UI/Complete/Card/Retries"},
                 {"buttonGroup", "UI/Complete/Card/Buttons"},
                 {"newSticker", "UI/Complete/Card/New"}};
    Json in = {{"type", "INGameUI"},
               {"HUD", "UI/HUD"},
               {"TutorialMenu", "UI/Tutorial"},
               {"ResumeMenu", "UI/Resume"},
               {"LevelCompleteMenu", "UI/Complete"},
               {"GameOverMenu", "UI/GameOver"},
               {"RetryCountText", "UI/HUD/Retries"},
               {"LevelTime", "UI/HUD/Clock"}};
    Json playAgain = obj(
        "PlayAgain",
        Json::array({{{"type", "RectTransform"}}, {{"type", "Image"}}, {{"type", "OruButton"}}}));
    Json ui = obj(
        "UI", Json::array({{{"type", "Canvas"}}, {{"type", "RectTransform"}}, in}),
        Json::array({obj("HUD", Json::array(), Json::array({text("Retries"), text("Clock")})),
                     obj("Tutorial", Json::array(), Json::array(), false),
                     obj("Resume", Json::array(), Json::array(), false),
                     obj("GameOver", Json::array(), Json::array(), false),
                     obj("Complete", Json::array(),
                         Json::array({obj(
                             "Card", Json::array({card}),
                             Json::array({text("Time"), text("Retries"), text("Score"),
                                          text("Best"), text("Currency"),
                                          obj("Buttons", Json::array(), Json::array({playAgain})),
                                          obj("New")}))}),
                         false)}));
    Json objects = Json::array({
        obj("Level", Json::array({{{"type", "GameController"},
                                   {"LevelNumber", 1},
                                   {"ThreeStarTime", 5},
                                   {"TwoStarTime", 20},
                                   {"Playersprefab", {{{"template", "bikes/Bike0"}}}}}})),
        {{"name", "Start"}, {"tag", "StartSpawnPoint"}, {"position", {0, 0.05, 0}}},
        obj("Ground",
            Json::array(
                {{{"type", "TerrainCollider"},
                  {"depth", 10},
                  {"outline", {{-30, 0}, {12, 0}, {18, 1.2}, {19, 1.2}, {19.5, 0}, {200, 0}}},
                  {"material", {{"friction", 0.9}}}}})),
        {{"name", "LevelComplete"},
         {"position", {34, 2, 0}},
         {"components",
          Json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {1, 6, 6}}}})}},
        obj("Input", Json::array({{{"type", "InputController"}}})),
        obj("Tutorial", Json::array({{{"type", "Tutorial"},
                                      {"HudMenu", "UI/HUD"},
                                      {"TutorialContainer", "UI/Tutorial"}}})),
        ui,
        obj("Ghost", Json::array({{{"type", "GhostRun"}}})),
    });
    std::ofstream(c.content() + "/scenes/" + kLevel + ".json")
        << Json{{"objects", objects}}.dump(1);

    const std::string buildFile = c.content() + "/build.json";
    std::stringstream build;
    build << std::ifstream(buildFile).rdbuf();
    Json list = Json::parse(build.str(), nullptr, true, /*ignore_comments=*/true);
    list["scenes"].push_back(kLevel);
    std::ofstream(buildFile) << list.dump(1);
}

eng::Object* ghostOf(Play& p) {
    eng::Object* o = p.find("Ghost");
    GhostRun* run = o ? o->getComponent<GhostRun>() : nullptr;
    return run ? run->ghost() : nullptr;
}

// One try: the throttle after `waitSeconds`, held to the finish. True when the score card showed
// its buttons; *sawGhost tells whether a ghost rode along.
bool oneTry(Play& p, double waitSeconds, bool* sawGhost) {
    *sawGhost = false;
    p.seconds(waitSeconds);
    p.key("Up", true);
    const bool done = p.until(
        [&] {
            if (ghostOf(p)) *sawGhost = true;
            // The buttons come last, once the card has scored the race.
            eng::Object* card = p.find("UI/Complete/Card");
            GameEnd* end = card ? card->getComponent<GameEnd>() : nullptr;
            return end && end->hasScored() && p.active("UI/Complete/Card/Buttons");
        },
        30);
    p.key("Up", false);
    return done;
}

TEST(SessionGhostRun, AFasterSecondTryIsANewBestAndTheNextTryRacesItsGhost) {
    ContentCopy c;
    writeTrialLevel(c);
    Play p(c.content(), c.data(), kLevel);
    ASSERT_TRUE(p.ok());
    const std::string key = keys::ghostRun(kLevel);
    bool ghost = false;

    // First try, slow: a new best on a fresh store, with no ghost to race.
    ASSERT_TRUE(oneTry(p, 1.0, &ghost));
    EXPECT_FALSE(ghost);
    EXPECT_TRUE(p.active("UI/Complete/Card/New"));
    const std::string first = eng::PlayerPrefs::GetString(key);
    ASSERT_TRUE(GhostRecord::decode(first, nullptr));

    // Second try, faster: the first run's ghost rides along; the new best replaces it.
    p.press("PlayAgain");
    ASSERT_TRUE(p.until([&] { return p.scene() == kLevel && !p.active("UI/Complete"); }, 3));
    ASSERT_TRUE(oneTry(p, 0.1, &ghost));
    EXPECT_TRUE(ghost);
    EXPECT_TRUE(p.active("UI/Complete/Card/New"));
    const std::string second = eng::PlayerPrefs::GetString(key);
    ASSERT_TRUE(GhostRecord::decode(second, nullptr));
    EXPECT_NE(second, first);

    // Third try, slower again: it races the second run's ghost and keeps it.
    p.press("PlayAgain");
    ASSERT_TRUE(p.until([&] { return p.scene() == kLevel && !p.active("UI/Complete"); }, 3));
    ASSERT_TRUE(oneTry(p, 2.0, &ghost));
    EXPECT_TRUE(ghost);
    EXPECT_FALSE(p.active("UI/Complete/Card/New"));
    EXPECT_EQ(eng::PlayerPrefs::GetString(key), second);
    EXPECT_FALSE(eng::Log::contains("is dropped"));
}

}  // namespace
}  // namespace game::e2e
