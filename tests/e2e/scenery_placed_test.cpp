// The scenery the shipped scenes place, run headless: the curved world of "GamePlay" (and of the
// other riding scenes) publishes a bend that swings and rolls the horizon, and the props behind
// the menus and the tutorial prompt move from frame to frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/shader_globals.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/oru_events.h"
#include "riding/bike_controller.h"
#include "scenery/auto_move_and_rotate.h"
#include "scenery/cull_fixer.h"
#include "scenery/curve_controller.h"
#include "scenery/material_random_changer.h"
#include "scenery/object_rotate.h"
#include "scenery/trignometric_movement.h"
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

// The other riding scenes bend their world as "GamePlay" does: the endless ride and a Challenge
// level of each area (every Challenge scene is made by the same generator).
TEST(SceneryPlaced, EveryRidingSceneSwingsItsBend) {
    for (const char* scene : {"EndlessRide", "AirportLevel_1", "ForestLevel_9", "WaterLevel_17"}) {
        SCOPED_TRACE(scene);
        ContentCopy c;
        Play p(c.content(), c.data(), scene);
        ASSERT_TRUE(p.ok());
        eng::Object* curved = p.find("CurvedWorld");
        ASSERT_NE(curved, nullptr);
        ASSERT_NE(curved->getComponent<CurveController>(), nullptr);
        p.seconds(5.5);
        EXPECT_LT(global("_CurvatureY"), -0.0005f);
        EXPECT_GT(global("_Dist"), 0.f);
        p.seconds(6);
        EXPECT_GT(global("_CurvatureY"), 0.0005f) << "the bend did not swing";
    }
}

// The shader a renderer draws with.
eng::ShaderKind shaderOf(eng::Object* o) {
    auto* r = o ? o->getComponent<eng::MeshRenderer>() : nullptr;
    return r && r->material() ? r->material()->shader() : eng::ShaderKind::Sky;
}

void collectPoses(const eng::Transform& t, std::vector<float>& out) {
    eng::Vec3 a = t.position(), e = t.eulerAngles();
    out.insert(out.end(), {a.x, a.y, a.z, e.x, e.y, e.z});
    for (eng::Transform* c : t.children()) collectPoses(*c, out);
}

// Every position and rotation in the subtrees of the children of `root` whose names start with
// `prefix`.
std::vector<float> poses(Play& p, const std::string& root, const std::string& prefix) {
    std::vector<float> out;
    if (eng::Object* r = p.find(root))
        for (eng::Transform* c : r->transform().children())
            if (c->gameObject().name().rfind(prefix, 0) == 0) collectPoses(*c, out);
    return out;
}

// One level of each area: the bend swings there, the level draws with the bending shaders
// while the bike keeps the plain ones, and the area's props move.
TEST(SceneryPlaced, EveryAreaBendsItsBackdropAndMovesItsProps) {
    struct Area {
        int level;
        std::vector<const char*> moving;  // name prefixes under the level's "Scenery"
    } areas[] = {{1, {"Cloud", "Windmill"}},
                 {11, {"Cloud", "Pine"}},
                 {21, {"Cloud", "Boat", "Buoy", "Lighthouse"}}};
    for (const Area& area : areas) {
        SCOPED_TRACE("level " + std::to_string(area.level));
        ContentCopy c;
        c.preset("level", area.level);
        c.writePresets();
        Play p(c.content(), c.data(), "GamePlay");
        ASSERT_TRUE(p.ok());
        char name[16];
        std::snprintf(name, sizeof name, "Levels/Level%02d", area.level);
        const std::string level = name, scenery = level + "/Scenery";
        ASSERT_TRUE(p.active(level));
        p.frames(2);
        EXPECT_EQ(shaderOf(p.find(scenery + "/HillsFar")), eng::ShaderKind::Scenery);
        EXPECT_EQ(shaderOf(p.find(scenery + "/Cloud0")), eng::ShaderKind::SceneryUnlit);
        EXPECT_EQ(shaderOf(p.find(level + "/Ground")), eng::ShaderKind::Scenery);
        EXPECT_EQ(shaderOf(p.find(level + "/LevelComplete/Banner")), eng::ShaderKind::Scenery);
        // The bike is not bent: where it rides the bend is a few centimetres.
        eng::Object* bike = eng::Object::findWithTag("Player");
        ASSERT_NE(bike, nullptr);
        auto* part = bike->getComponentInChildren<eng::MeshRenderer>();
        ASSERT_NE(part, nullptr);
        EXPECT_FALSE(part->material()->isCurved());

        std::vector<std::vector<float>> before;
        for (const char* m : area.moving) {
            before.push_back(poses(p, scenery, m));
            EXPECT_FALSE(before.back().empty()) << "no " << m;
        }
        // Down towards -EndY first, up after the flip at 6 s.
        p.seconds(5.5);
        EXPECT_LT(global("_CurvatureY"), -0.0005f);
        EXPECT_GT(global("_Dist"), 0.f);
        p.seconds(6);
        EXPECT_GT(global("_CurvatureY"), 0.0005f) << "the bend did not swing";
        for (size_t i = 0; i < area.moving.size(); ++i)
            EXPECT_NE(poses(p, scenery, area.moving[i]), before[i])
                << area.moving[i] << " did not move";
    }
}

TEST(SceneryPlaced, FinishingThrowsConfettiThatIsGoneAfterwards) {
    ContentCopy c;
    Play p(c.content(), c.data(), "GamePlay");
    ASSERT_TRUE(p.ok());
    const std::string flag = "Levels/Level01/LevelComplete/FinishFlag";
    ASSERT_NE(p.find(flag + "/Confetti"), nullptr);
    p.find(flag)->setActive(true);
    p.frames(2);
    const float y = p.find(flag + "/Confetti/Paper0")->transform().position().y;
    p.seconds(1);
    EXPECT_GT(p.find(flag + "/Confetti/Paper0")->transform().position().y, y + 0.5f);
    p.seconds(2.5);
    EXPECT_EQ(p.find(flag + "/Confetti"), nullptr);
}

TEST(SceneryPlaced, TheEffectsFlagOfTheQualitySwitchSetsTheRidingCamerasRangeAndView) {
    for (bool effects : {false, true}) {
        SCOPED_TRACE(effects ? "high" : "low");
        ContentCopy c;
        Play p(c.content(), c.data(), "GamePlay");
        ASSERT_TRUE(p.ok());
        OruEvents::isEffectsEnabled = effects;
        p.frames(2);
        eng::Camera* cam = p.find("Main Camera")->getComponent<eng::Camera>();
        EXPECT_EQ(cam->allowHDR(), effects);
        EXPECT_FLOAT_EQ(cam->farClipPlane(), effects ? 4000.f : 400.f);
    }
}

TEST(SceneryPlaced, F3TogglesTheFrameRateAndF4TunesTheRidingBike) {
    ContentCopy c;
    Play p(c.content(), c.data(), "GamePlay");
    ASSERT_TRUE(p.ok());
    p.seconds(1);
    EXPECT_FALSE(p.active("Canvas/FPSCounter"));  // a build of 9 scenes or more hides it
    p.tap("F3");
    EXPECT_TRUE(p.active("Canvas/FPSCounter"));
    p.seconds(1);
    EXPECT_NE(p.text("Canvas/FPSCounter").find(" FPS"), std::string::npos);
    p.tap("F3");
    EXPECT_FALSE(p.active("Canvas/FPSCounter"));

    auto* bike = eng::Object::findObjectOfType<bikeController>();
    ASSERT_NE(bike, nullptr);
    const float top = bike->MaxMoveVel;
    ASSERT_GT(top, 0.f);
    p.tap("F4");
    const std::string sliders = "Canvas/Tuning/Panel/Sliders/";
    ASSERT_TRUE(p.active("Canvas/Tuning/Panel"));
    EXPECT_FALSE(p.active(sliders + "Slider"));
    ASSERT_TRUE(p.active(sliders + "MaxMoveVel"));
    EXPECT_TRUE(p.active(sliders + "SpeedMultipler"));
    EXPECT_EQ(p.find(sliders + "jumpVector"), nullptr);  // vectors get no slider
    auto* s = p.find(sliders + "MaxMoveVel")->getComponent<eng::Slider>();
    EXPECT_FLOAT_EQ(s->value(), top);  // starts where the field is
    EXPECT_FLOAT_EQ(s->maxValue(), 4 * top);
    EXPECT_EQ(p.text(sliders + "MaxMoveVel/Label"), "MaxMoveVel  " + std::to_string(int(top)));
    // A touch in the middle of the track sets the middle of -4..4 times the value.
    p.touch(1, sliders + "MaxMoveVel", true);
    p.touch(1, sliders + "MaxMoveVel", false);
    EXPECT_NEAR(bike->MaxMoveVel, 0.f, 0.05f * top);
    EXPECT_EQ(p.text(sliders + "MaxMoveVel/Label").rfind("MaxMoveVel  ", 0), 0u);
    s->setValue(1.5f * top);
    EXPECT_FLOAT_EQ(bike->MaxMoveVel, 1.5f * top);
    p.tap("F4");
    EXPECT_FALSE(p.active("Canvas/Tuning/Panel"));
    // Opened again, the sliders are the same ones, back at the fields' values.
    bike->MaxMoveVel = top;
    p.tap("F4");
    EXPECT_FLOAT_EQ(p.find(sliders + "MaxMoveVel")->getComponent<eng::Slider>()->value(), top);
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
