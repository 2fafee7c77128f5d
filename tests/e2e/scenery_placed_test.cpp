// The scenery the shipped scenes place, run headless: the curved world of "GamePlay" publishes a
// bend that swings and rolls the horizon, and the props behind the menus and the tutorial prompt
// move from frame to frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/transform.h"
#include "engine/render/shader_globals.h"
#include "engine/ui/text.h"
#include "scenery/cull_fixer.h"
#include "scenery/curve_controller.h"
#include "scenery/material_random_changer.h"
#include "session_fixture.h"

namespace game::e2e {
namespace {

float global(const char* name) {
    return eng::Shader::getGlobalFloat(name);
}

// A roll read back in [0, 360) as a signed angle.
float signedRoll(const eng::Transform& t) {
    float z = t.localEulerAngles().z;
    return z > 180 ? z - 360 : z;
}

TEST(SceneryPlaced, GamePlayBendsTheWorldSwingsTheBendAndRollsTheHorizonALittle) {
    ContentCopy c;
    Play p(c.content(), c.data(), "GamePlay");
    ASSERT_TRUE(p.ok());
    eng::Object* curved = p.find("CurvedWorld");
    ASSERT_NE(curved, nullptr);
    ASSERT_NE(curved->getComponent<CurveController>(), nullptr);
    eng::Object* camera = p.find("Main Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(camera->getComponent<cullFixer>(), nullptr);

    // The vertical bend heads for -EndY first and flips every 6 s.
    p.seconds(5.5);
    const float downwards = global("_CurvatureY");
    EXPECT_LT(downwards, 0.f);
    EXPECT_GT(global("_Dist"), 0.f);
    p.seconds(6);
    EXPECT_GT(global("_CurvatureY"), 0.f) << "the vertical bend did not swing";

    // The sideways bend settles near +EndX before its first flip at 24 s, and the horizon rolls
    // with it by a few degrees (the follow camera pulls the other way, so by less than 3).
    p.seconds(20 - p.time());
    const float sideways = global("_CurvatureX");
    EXPECT_NEAR(sideways, 0.0015f, 0.0003f);
    const float roll = signedRoll(camera->transform());
    EXPECT_GT(roll, 0.5f);
    EXPECT_LT(roll, 3.5f);
    p.seconds(30 - p.time());
    EXPECT_LT(global("_CurvatureX"), 0.f) << "the sideways bend did not swing";
    EXPECT_LT(signedRoll(camera->transform()), 0.f);
}

TEST(SceneryPlaced, TheTutorialPromptBlinksWhileItsPanelShows) {
    ContentCopy c;
    Play p(c.content(), c.data(), "GamePlay");
    ASSERT_TRUE(p.ok());
    eng::Object* panel = p.find("Canvas/TutorialPanel");
    eng::Object* hint = p.find("Canvas/TutorialPanel/Hint");
    ASSERT_TRUE(panel && hint);
    panel->setActive(true);
    auto* text = hint->getComponent<eng::Text>();
    ASSERT_NE(text, nullptr);
    int shown = 0, hidden = 0;
    for (int i = 0; i < 180; ++i) {  // 3 s: several periods of 2.1 s / 3
        p.frames(1);
        (text->enabled() ? shown : hidden)++;
    }
    EXPECT_GT(shown, 20);
    EXPECT_GT(hidden, 20);
}

TEST(SceneryPlaced, TheMenuBackdropHasATurningWindmillAndDriftingCloudsOfPickedColours) {
    ContentCopy c;
    Play p(c.content(), c.data(), "MainMenu");
    ASSERT_TRUE(p.ok());
    p.frames(2);
    eng::Object* sails = p.find("Windmill/Sails");
    ASSERT_NE(sails, nullptr);
    const float before = sails->transform().localEulerAngles().z;
    std::vector<eng::Vec3> clouds;
    for (const char* name : {"Cloud1", "Cloud2", "Cloud3"}) {
        eng::Object* cloud = p.find(name);
        ASSERT_NE(cloud, nullptr) << name;
        ASSERT_NE(cloud->getComponent<MaterialRandomChanger>(), nullptr) << name;
        clouds.push_back(cloud->transform().position());
    }
    p.seconds(2);
    // 35 degrees a second, backwards: 70 degrees turned in 2 s.
    float turned = std::fmod(before - sails->transform().localEulerAngles().z + 360.f, 360.f);
    EXPECT_NEAR(turned, 70.f, 2.f);
    int n = 0;
    for (const char* name : {"Cloud1", "Cloud2", "Cloud3"}) {
        eng::Vec3 now = p.find(name)->transform().position();
        EXPECT_GT(std::abs(now.x - clouds[n].x), 0.1f) << name << " did not drift";
        EXPECT_FLOAT_EQ(now.y, clouds[n].y) << name;
        ++n;
    }
}

}  // namespace
}  // namespace game::e2e
