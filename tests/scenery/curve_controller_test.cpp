// The curved world's bend: what is published at creation, the approach to the targets, the
// timers that flip them and the camera roll that goes with the sideways bend.
#include <cmath>

#include "engine/render/camera.h"
#include "scenery/curve_controller.h"
#include "scenery_fixture.h"

namespace tbtest {
namespace {

using eng::Shader;
using game::CurveController;

class CurvedWorld : public SceneryTest {
  protected:
    CurveController* make(float endX, float endY, float speed, float period, bool canUpdate) {
        cam = eng::Object::create("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<eng::Camera>();
        cam->transform().setLocalEulerAngles({10, 20, 0});
        eng::Object* o = eng::Object::create("Curve");
        o->setActive(false);
        auto* c = o->addComponent<CurveController>();
        c->EndX = endX;
        c->EndY = endY;
        c->SpeedToChange = speed;
        c->TimeToChange = period;
        c->Distance = 0.5f;
        c->canUpdate = canUpdate;
        o->setActive(true);  // creation: the scene's values are in place
        return c;
    }
    // The camera's roll as a signed angle.
    float roll() const {
        float z = cam->transform().localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
    eng::Object* cam = nullptr;
};

TEST_F(CurvedWorld, WithoutUpdatesTheBendSetAtCreationStaysWhileTheTargetsFlip) {
    CurveController* c = make(0.003f, 0.002f, 1, 1, false);
    EXPECT_EQ(CurveController::Static.get(), c);
    EXPECT_GE(c->startX, -0.002f);
    EXPECT_LE(c->startX, 0.002f);
    EXPECT_EQ(c->CurveX, c->startX);
    EXPECT_FLOAT_EQ(Shader::getGlobalFloat("_CurvatureX"), 0.003f);
    EXPECT_FLOAT_EQ(Shader::getGlobalFloat("_CurvatureY"), -0.002f);
    EXPECT_FLOAT_EQ(Shader::getGlobalFloat("_Dist"), 0.5f);
    EXPECT_NEAR(roll(), c->startX * 2000, 1e-3);
    EXPECT_NEAR(cam->transform().localEulerAngles().x, 10, 1e-3);
    EXPECT_NEAR(cam->transform().localEulerAngles().y, 20, 1e-3);

    runFor(1.5);
    EXPECT_FLOAT_EQ(c->TargetY, 0.002f);  // flipped once, at 1 s
    EXPECT_FLOAT_EQ(c->TargetX, 0.003f);  // first flip at 4 s
    EXPECT_FLOAT_EQ(Shader::getGlobalFloat("_CurvatureX"), 0.003f);
    EXPECT_FLOAT_EQ(Shader::getGlobalFloat("_CurvatureY"), -0.002f);
    EXPECT_NEAR(roll(), c->startX * 2000, 1e-3);
}

TEST_F(CurvedWorld, ASpeedThatCoversTheFrameJumpsToTheTargetAndTheCameraRollsAlong) {
    CurveController* c = make(0.002f, 0.001f, 60, 100, true);  // 60 x 1/60 = 1
    frame();
    EXPECT_FLOAT_EQ(c->CurveX, 0.002f);
    EXPECT_FLOAT_EQ(c->CurveY, -0.001f);
    EXPECT_FLOAT_EQ(Shader::getGlobalFloat("_CurvatureX"), 0.002f);
    EXPECT_FLOAT_EQ(Shader::getGlobalFloat("_CurvatureY"), -0.001f);
    runFor(2);
    EXPECT_NEAR(roll(), 4, 0.01);  // 2000 degrees per unit of bend
    EXPECT_NEAR(cam->transform().localEulerAngles().x, 10, 1e-2);

    // A slow speed eases: a part of the way each frame.
    c->SpeedToChange = 1;
    c->TargetX = -0.002f;
    frame();
    EXPECT_NEAR(c->CurveX, 0.002f - 0.004f / 60, 1e-7);
}

TEST_F(CurvedWorld, TheVerticalTargetFlipsEachPeriodAndTheSidewaysOneEveryFourPeriods) {
    CurveController* c = make(0.002f, 0.001f, 1, 5, true);
    struct Step {
        double at;
        float targetX, targetY;
    };
    const Step steps[] = {{4.9, 0.002f, -0.001f},  {5.1, 0.002f, 0.001f},  {9.9, 0.002f, 0.001f},
                          {10.1, 0.002f, -0.001f}, {19.9, 0.002f, 0.001f}, {20.1, -0.002f, -0.001f},
                          {39.9, -0.002f, 0.001f}, {40.1, 0.002f, -0.001f}};
    for (const Step& s : steps) {
        runFor(s.at - engine.time().time);
        EXPECT_FLOAT_EQ(c->TargetX, s.targetX) << "at " << s.at;
        EXPECT_FLOAT_EQ(c->TargetY, s.targetY) << "at " << s.at;
    }
    // The published bend follows the targets over time, so it swings.
    EXPECT_NE(Shader::getGlobalFloat("_CurvatureX"), 0.f);
}

TEST_F(CurvedWorld, TheLastValuesStayPublishedWhenTheControllerIsGone) {
    CurveController* c = make(0.002f, 0.001f, 60, 5, true);
    frame();
    eng::Object::destroy(&c->gameObject());
    frame();
    EXPECT_FALSE(CurveController::Static);
    runFor(1);
    EXPECT_FLOAT_EQ(Shader::getGlobalFloat("_CurvatureX"), 0.002f);
}

}  // namespace
}  // namespace tbtest
