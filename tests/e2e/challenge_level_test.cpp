// The Challenge levels end to end: every scene is what the level generator makes of its course
// and holds what the template flow looks for; the first Airport level, reached through the
// loading screen as the menu reaches it, ridden with its recorded input to the score card; a
// game over, a continue by video and the way back to the menus in the shipped scene.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/level_ride.h"
#include "app/script.h"
#include "app/template_level_gen.h"
#include "engine/ads/ads.h"
#include "engine/core/log.h"
#include "engine/store/settings_store.h"
#include "framework/oru.h"
#include "persistence/store_keys.h"
#include "riding/bike_controller.h"
#include "session/game_controller.h"
#include "session/ghost_run.h"
#include "session/in_game_ui.h"
#include "session_fixture.h"

namespace game::e2e {
namespace {

using levels::OJson;

const std::string kContent = TB_SOURCE_DIR "/content";
const char* const kFirst = "AirportLevel_1";
const std::string kCard = "UI/Complete/Card";

std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const OJson* objectNamed(const OJson& objects, const std::string& name) {
    for (const auto& o : objects)
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

const OJson* component(const OJson* o, const std::string& type) {
    if (!o || !o->contains("components")) return nullptr;
    for (const auto& c : (*o)["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// ---- the scenes ------------------------------------------------------------------------------

TEST(ChallengeLevels, TwentyFourScenesInThreeAreasTheGeneratorsOutputAndInTheBuild) {
    std::vector<levels::ChallengeLevel> all;
    std::string err;
    ASSERT_TRUE(levels::readChallengeCourses(levels::challengeCoursesFile(kContent), &all, &err))
        << err;
    ASSERT_EQ(all.size(), 24u);
    const std::string build = contents(kContent + "/build.json");
    for (const auto& l : all) {
        const int n = l.course.number;
        const char* area = n <= 8 ? "Airport" : n <= 16 ? "Forest" : "Water";
        const std::string name = levels::challengeSceneName(l);
        SCOPED_TRACE(name);
        EXPECT_EQ(l.area, area);
        EXPECT_EQ(name, std::string(area) + "Level_" + std::to_string(n));
        EXPECT_NE(build.find("\"" + name + "\""), std::string::npos) << "not in build.json";

        OJson scene;
        levels::CourseInfo info;
        ASSERT_TRUE(levels::buildChallengeScene(l, &scene, &info, &err)) << err;
        const std::string file = contents(kContent + "/scenes/" + name + ".json");
        const auto body = file.find("\n{");
        ASSERT_NE(body, std::string::npos);
        EXPECT_TRUE(file.substr(body + 1) == levels::formatJson(scene))
            << name << " is not what `trialbike make-levels` makes of its course";

        // What the template flow and the riding look for.
        const OJson& objects = scene["objects"];
        const OJson* gc = component(objectNamed(objects, "GameController"), "GameController");
        ASSERT_NE(gc, nullptr);
        EXPECT_EQ((*gc)["LevelNumber"], n);
        EXPECT_LE((*gc)["ThreeStarTime"].get<float>(), (*gc)["TwoStarTime"].get<float>());
        const OJson* spawner = component(objectNamed(objects, "Player"), "GameManager");
        ASSERT_NE(spawner, nullptr);
        EXPECT_EQ((*spawner)["playerPrefabs"].size(), 4u);
        EXPECT_NE(component(objectNamed(objects, "Player"), "UpgradeTuning"), nullptr);
        EXPECT_NE(component(objectNamed(objects, "Tutorial"), "Tutorial"), nullptr);
        EXPECT_NE(component(objectNamed(objects, "Main Camera"), "cullFixer"), nullptr);
        EXPECT_NE(component(objectNamed(objects, "CurvedWorld"), "CurveController"), nullptr);
        const OJson* ui = objectNamed(objects, "UI");
        ASSERT_NE(ui, nullptr);
        EXPECT_EQ((*ui)["template"], "challenge/LevelUI");
        const OJson* course = objectNamed(objects, "Course");
        ASSERT_NE(course, nullptr);
        EXPECT_NE(objectNamed((*course)["children"], "LevelComplete"), nullptr);
        EXPECT_NE(objectNamed((*course)["children"], "StartSpawnPoint"), nullptr);
        EXPECT_FALSE(course->contains("components"));  // no bike-game level object or lives
    }
}

TEST(ChallengeLevels, MalformedCoursesAreRefusedWithTheLevelNamed) {
    const struct {
        const char* level;
        const char* mention;
    } cases[] = {
        {R"({"area": "meadow", "threeStar": 5, "twoStar": 9, "course": ["finish"]})",
         "challenge names the area"},
        {R"({"challenge": "Sky", "area": "meadow", "threeStar": 5, "twoStar": 9,
             "course": ["finish"]})",
         "challenge is Airport, Forest or Water"},
        {R"({"challenge": "Water", "area": "meadow", "threeStar": 5, "twoStar": 9,
             "course": ["finish"]})",
         "Water is built on the sea look"},
        {R"({"challenge": "Airport", "area": "meadow", "twoStar": 9, "course": ["finish"]})",
         "threeStar needs a number"},
        {R"({"challenge": "Airport", "area": "meadow", "threeStar": 12, "twoStar": 9,
             "course": ["finish"]})",
         "par times need 0 < threeStar <= twoStar"},
        {R"({"challenge": "Airport", "area": "meadow", "threeStar": 0, "twoStar": 9,
             "course": ["finish"]})",
         "par times need"},
        {R"({"challenge": "Airport", "area": "meadow", "threeStar": 5, "twoStar": 9,
             "course": ["flat 1e9", "finish"]})",
         "'flat 1e9': the length"},
    };
    const std::string path = ::testing::TempDir() + "/challenge_courses.json";
    for (const auto& c : cases) {
        std::ofstream(path) << "{\"levels\": [" << c.level << "]}";
        std::vector<levels::ChallengeLevel> out;
        std::string err;
        bool read = levels::readChallengeCourses(path, &out, &err);
        if (read) {  // a course piece is refused when the level is built
            OJson scene;
            read = levels::buildChallengeScene(out[0], &scene, nullptr, &err);
        }
        EXPECT_FALSE(read) << c.mention;
        EXPECT_NE(err.find(c.mention), std::string::npos) << err;
        EXPECT_TRUE(err.find("level 1") != std::string::npos ||
                    err.find("Level01") != std::string::npos)
            << err;
    }
}

// ---- riding the first Airport level ---------------------------------------------------------

// A fresh store and the loading screen that the menu's level button switches on, with the
// level's scene name stored under "LevelName" as the button stores it.
void menuStart(ContentCopy& c, const std::string& level) {
    std::ofstream(c.content() + "/scenes/ChallengeLoading.json")
        << Json{{"objects", Json::array({{{"name", "Loading"},
                                          {"components", Json::array({{{"type", "Loading"}}})}}})}}
               .dump();
    std::string build = contents(c.content() + "/build.json");
    build.replace(build.rfind(']'), 1, ", \"ChallengeLoading\"]");
    std::ofstream(c.content() + "/build.json") << build;
    c.standIn("MainMenu");
    eng::SettingsStore store;
    ASSERT_TRUE(store.open(c.data()));
    store.setString(keys::kLevelName, level);
    store.close();
}

// The recorded ride, its times moved to start with the level's first frame.
std::string recordedRideFrom(double start) {
    std::string err;
    auto events = loadScript(levels::challengeRideFile(kContent, kFirst), &err);
    EXPECT_TRUE(events) << err;
    if (!events) return "";
    for (auto& e : *events) e.time += start;
    return levels::scriptText(*events, "");
}

TEST(ChallengeRide, FromTheMenuToTheScoreCardPayingTheChallengeCurrencyAndStoringTheStars) {
    ContentCopy c;
    menuStart(c, kFirst);
    Play p(c.content(), c.data(), "ChallengeLoading");
    ASSERT_TRUE(p.ok());
    ASSERT_TRUE(p.until([&] { return p.scene() == kFirst; }, 10)) << "the level did not load";
    p.script(recordedRideFrom(p.runtime().engine().time().realtimeSinceStartup));
    EXPECT_EQ(p.text("UI/HUD/RetryBox/Retries"), "0 / 5");

    ASSERT_TRUE(p.until([&] { return p.active("UI/Complete"); }, 90)) << "no score card";
    EXPECT_FALSE(p.active("UI/HUD"));
    p.frames(5);
    const float t = INGameUI::currentRaceTime;
    ASSERT_GT(t, 4);
    const int score = int(std::nearbyint(1000 / t));
    const int earned = int(std::nearbyint(score / t));
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", t);
    EXPECT_EQ(p.text(kCard + "/TimeRow/Time"), time);
    EXPECT_EQ(p.text(kCard + "/RetriesRow/Retries"), "0");
    EXPECT_EQ(p.text(kCard + "/ScoreRow/Score"), std::to_string(score));
    EXPECT_EQ(p.text(kCard + "/BestRow/Best"), std::to_string(score));
    EXPECT_EQ(p.text(kCard + "/CurrencyRow/Currency"), std::to_string(earned));
    EXPECT_TRUE(p.active(kCard + "/New"));
    EXPECT_TRUE(p.active(kCard + "/Buttons"));
    EXPECT_EQ(p.pref(keys::kTotalCurrency, -1), earned);
    EXPECT_EQ(p.pref(keys::kCoins, -1), -1);  // the bike game's balance is never touched
    EXPECT_EQ(p.pref(std::string(kFirst) + "BestScore"), score);
    // The recorded ride meets the level's par times: 2 stars at least, shown and stored under
    // the level's global number, which is what opens level 2.
    const int stars = p.pref("Level_1");
    EXPECT_GE(stars, 2);
    EXPECT_EQ(stars, GameController::Static->StarsFor(t));
    for (int s = 1; s <= 3; ++s)
        EXPECT_EQ(p.active(kCard + "/Star" + std::to_string(s)), s <= stars) << s;
    EXPECT_EQ(p.pref("Level_0", -1), -1);
    EXPECT_EQ(p.pref("Level_2", -1), -1);

    // Play again: a slower finish would keep the best; the level starts afresh.
    p.press("PlayAgain");
    ASSERT_TRUE(p.until([&] { return !p.active("UI/Complete"); }, 5));
    EXPECT_EQ(p.scene(), kFirst);

    // The first finish was a new best, so the next try races its ghost.
    p.frames(2);
    auto* run = eng::Object::findObjectOfType<GhostRun>();
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(run->storedRecord().has_value()) << "the first finish was not kept as the ghost";
    p.script(recordedRideFrom(p.runtime().engine().time().realtimeSinceStartup));
    ASSERT_TRUE(p.until([&] { return run->ghost() != nullptr; }, 5)) << "no ghost rides";
    const float ghostStart = run->ghost()->transform().position().x;
    p.seconds(4);
    ASSERT_NE(run->ghost(), nullptr);
    EXPECT_GT(run->ghost()->transform().position().x, ghostStart + 5) << "the ghost stands still";
    EXPECT_FALSE(eng::Log::contains("is dropped")) << "the ghost strayed from its own run";
}

TEST(ChallengeRide, AGameOverOffersAContinueThatRidesOnFromTheStartPoint) {
    ContentCopy c;
    Play p(c.content(), c.data(), kFirst);
    ASSERT_TRUE(p.ok());
    eng::Ads::setDuration(eng::AdFormat::RewardedVideo, 1.f);
    p.frames(2);
    eng::Object* bikeObject = GameController::Static->Player.get();
    ASSERT_NE(bikeObject, nullptr);
    auto* bike = bikeObject->getComponent<bikeController>();
    // Six crashes: five retries, then the game is over.
    for (int crash = 1; crash <= 6; ++crash) {
        bikeObject->sendMessage("MakeGameOver");
        p.frames(2);
    }
    ASSERT_TRUE(p.active("UI/Continue"));
    EXPECT_FALSE(p.active("UI/HUD"));
    EXPECT_FALSE(bike->enabled());
    EXPECT_EQ(Oru::RetryCountLeft, 5);

    p.press("WatchVideo");
    ASSERT_TRUE(p.until([&] { return p.active("UI/HUD"); }, 5)) << "the video did not continue";
    p.frames(1);  // the retry line is written each frame
    EXPECT_FALSE(p.active("UI/Continue"));
    EXPECT_TRUE(bike->enabled());
    EXPECT_EQ(p.text("UI/HUD/RetryBox/Retries"), "4 / 5");
    const float startX = bikeObject->transform().position().x;
    EXPECT_NEAR(startX, 0, 0.5);
    p.script("0 key down Up\n");
    p.seconds(3);
    EXPECT_GT(bikeObject->transform().position().x, startX + 5) << "the bike does not ride on";
    // The offer runs out without a video: the game-over card, and play again reloads the level.
    for (int crash = 1; crash <= 2; ++crash) {
        bikeObject->sendMessage("MakeGameOver");
        p.frames(2);
    }
    ASSERT_TRUE(p.active("UI/Continue"));
    p.seconds(10.5);
    EXPECT_TRUE(p.active("UI/GameOver"));
    EXPECT_FALSE(p.active("UI/Continue"));
    p.press("PlayAgain");
    ASSERT_TRUE(p.until([&] { return !p.active("UI/GameOver"); }, 5));
    EXPECT_EQ(p.scene(), kFirst);

    // Out of retries again, the game-over card's menu button leads back to the Challenge menus.
    p.frames(2);
    for (int crash = 1; crash <= 6; ++crash) {
        GameController::Static->Player->sendMessage("MakeGameOver");
        p.frames(2);
    }
    p.seconds(10.5);
    ASSERT_TRUE(p.active("UI/GameOver"));
    p.press("MainMenu");
    EXPECT_TRUE(p.until([&] { return p.scene() == "TemplateMenu"; }, 3));
}

}  // namespace
}  // namespace game::e2e
