// The follow camera and the camera shake in a running engine. A stand-in for the bike calls
// UpdateCam from its update, as the bike does.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "framework/oru_events.h"
#include "riding/camera_controller.h"
#include "riding/camera_shake.h"
#include "riding/input_controller.h"

namespace game {
namespace {

class CameraTestRider : public eng::Behaviour {
    TB_COMPONENT(CameraTestRider, eng::Behaviour)
  public:
    eng::Ref<CameraController> cam;

  protected:
    void update() override {
        if (auto* c = cam.get()) c->UpdateCam();
    }
};
TB_REGISTER(CameraTestRider)

float yawOf(const eng::Transform& t) {
    return t.localEulerAngles().y;
}
// How far apart two yaws are, in degrees, the short way round.
float yawGap(float a, float b) {
    return std::fabs(eng::mathf::deltaAngle(a, b));
}

class CameraControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::setEcho(false);
        OruEvents::Reset();
        in = eng::Object::create("InputController")->addComponent<InputController>();
        eng::Object* camObject = eng::Object::create("Main Camera");
        camObject->setTag("MainCamera");
        camera = camObject->addComponent<eng::Camera>();
        cam = camObject->addComponent<CameraController>();
        cam->offset = {0, 2, -10};
        target = &eng::Object::create("CamTarget")->transform();
        cam->target = target;
        rider = eng::Object::create("Bike")->addComponent<CameraTestRider>();
        rider->cam = cam;
        frame();
    }
    void TearDown() override {
        engine.destroyAll();
        OruEvents::Reset();
        eng::Time::setTimeScale(1);
        eng::Log::setEcho(true);
    }
    void frame(int n = 1, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine.tick(dt);
    }
    eng::Transform& camT() { return cam->transform(); }
    // As the control buttons would, published by the controller's next update.
    void throttle(float v) {
        if (v > 0)
            in->OnUpwardKeyPress();
        else if (v < 0)
            in->OnDownwardKeyPress();
        else
            in->OnUpwardAndDownwardKeyRelease();
    }

    eng::Engine engine;
    eng::InputSystem input;
    InputController* in = nullptr;
    eng::Camera* camera = nullptr;
    CameraController* cam = nullptr;
    eng::Transform* target = nullptr;
    CameraTestRider* rider = nullptr;
};

struct YawCase {
    float throttle;
    float yaw;
};

TEST_F(CameraControllerTest, YawFollowsTheThrottle) {
    const YawCase cases[] = {{1, 34}, {-1, -20}, {0, 28}};
    for (double dt : {1.0 / 60, 1.0 / 30}) {
        for (const YawCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "throttle " << c.throttle << ", dt " << dt);
            camT().setLocalEulerAngles({0, 10, 0});
            throttle(c.throttle);
            frame(1, dt);
            // One update turns by 5 x frame time of the remaining angle.
            const float expected = 10 + eng::mathf::deltaAngle(10, c.yaw) * float(dt) * 5;
            EXPECT_LT(yawGap(yawOf(camT()), expected), 0.01f);
            frame(int(10 / dt), dt);
            EXPECT_LT(yawGap(yawOf(camT()), c.yaw), 0.01f);
            EXPECT_NEAR(camT().localEulerAngles().x, 0, 1e-3);
        }
    }
}

TEST_F(CameraControllerTest, StartsFollowingAtTheIdleYawFromThirtyFour) {
    EXPECT_EQ(cam->followPlayer, followplayerState::Follow);
    // The first frame set 34 degrees, then the first update turned towards 28.
    const float expected = 34 + (28 - 34) * 5.f / 60;
    EXPECT_LT(yawGap(yawOf(camT()), expected), 0.01f);
}

struct FovCase {
    float height;
    float fov;
};

TEST_F(CameraControllerTest, FieldOfViewWidensWithTheTargetsHeight) {
    const FovCase cases[] = {{7.5f, 62.5f}, {-3, 55}, {0, 55}, {3, 58}, {15, 70}, {20, 70}};
    for (const FovCase& c : cases) {
        SCOPED_TRACE(c.height);
        target->setPosition({5, c.height, 0});
        frame();
        EXPECT_NEAR(camera->fieldOfView(), c.fov, 1e-4);
    }
}

struct HeightCase {
    double dt;
    float y;
};

TEST_F(CameraControllerTest, HeightIsSmoothedByFrameTime) {
    // From height 2 towards 4 + 2: a frame of 0.005 s goes half way, 0.01 s or more all the way.
    const HeightCase cases[] = {{0.005, 4}, {0.0025, 3}, {0.01, 6}, {0.05, 6}};
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(c.dt);
        target->setPosition({0, 0, 0});
        frame(1, 0.02);
        ASSERT_NEAR(camT().position().y, 2, 1e-5);
        target->setPosition({3, 4, 1});
        frame(1, c.dt);
        EXPECT_NEAR(camT().position().y, c.y, 1e-4);
        EXPECT_NEAR(camT().position().x, 3, 1e-5);  // x and z are not smoothed
        EXPECT_NEAR(camT().position().z, -9, 1e-5);
    }
}

TEST_F(CameraControllerTest, StopsBelowTheLineAndResumesOnRespawnOrWhenRaised) {
    target->setPosition({10, -5, 0});
    frame();  // the camera was above the line: it follows down to -3
    EXPECT_EQ(cam->followPlayer, followplayerState::Follow);
    EXPECT_NEAR(camT().position().y, -3, 1e-5);
    target->setPosition({12, -8, 0});
    frame();  // below now: stops, but this update still moves
    EXPECT_EQ(cam->followPlayer, followplayerState::Stop);
    EXPECT_NEAR(camT().position().y, -6, 1e-5);
    const eng::Vec3 stoppedAt = camT().position();
    const eng::Quat stoppedRot = camT().localRotation();

    target->setPosition({40, 3, 0});  // the bike is back up, but the camera stays where it is
    throttle(-1);
    frame(30);
    EXPECT_EQ(cam->followPlayer, followplayerState::Stop);
    EXPECT_EQ(camT().position(), stoppedAt);
    EXPECT_EQ(camT().localRotation(), stoppedRot);

    OruEvents::OnPlayerRespawn.Raise(nullptr);
    EXPECT_EQ(cam->followPlayer, followplayerState::Follow);
    frame();  // jumps to the bike; it was still below the line at the start, so it stops again
    EXPECT_NEAR(camT().position().x, 40, 1e-5);
    EXPECT_NEAR(camT().position().y, 5, 1e-5);
    EXPECT_EQ(cam->followPlayer, followplayerState::Stop);
    frame();  // above now: follows again from the next update
    EXPECT_EQ(cam->followPlayer, followplayerState::Follow);
    target->setPosition({45, 3, 0});
    frame();
    EXPECT_NEAR(camT().position().x, 45, 1e-5);

    // Stopped again; something lifts the camera above the line: the next update resumes
    // without moving, the one after follows.
    target->setPosition({50, -20, 0});
    frame(2);
    ASSERT_EQ(cam->followPlayer, followplayerState::Stop);
    camT().setPosition({0, 1, -10});
    frame();
    EXPECT_EQ(cam->followPlayer, followplayerState::Follow);
    EXPECT_EQ(camT().position(), (eng::Vec3{0, 1, -10}));
    target->setPosition({60, 1, 0});
    frame();
    EXPECT_NEAR(camT().position().x, 60, 1e-5);
}

TEST_F(CameraControllerTest, StopOrderedAboveTheLineLastsOneUpdate) {
    target->setPosition({5, 1, 0});
    frame();
    cam->followPlayer = followplayerState::Stop;  // as the bike does on a fall
    const eng::Vec3 before = camT().position();
    target->setPosition({8, 1, 0});
    frame();
    EXPECT_EQ(cam->followPlayer, followplayerState::Follow);
    EXPECT_EQ(camT().position(), before);
    frame();
    EXPECT_NEAR(camT().position().x, 8, 1e-5);
}

TEST_F(CameraControllerTest, DoesNotMoveWithoutABikeOrATarget) {
    target->setPosition({5, 1, 0});
    frame();
    const eng::Vec3 at = camT().position();
    rider->setEnabled(false);
    target->setPosition({30, 6, 0});
    throttle(1);
    frame(20);
    EXPECT_EQ(camT().position(), at);

    eng::Object::destroy(&target->gameObject());
    frame();
    rider->setEnabled(true);
    frame(20);  // the target is gone: nothing moves, nothing dangles
    EXPECT_EQ(camT().position(), at);
}

TEST_F(CameraControllerTest, RespawnIsHeardOnlyWhileEnabled) {
    cam->followPlayer = followplayerState::Stop;
    cam->setEnabled(false);
    OruEvents::OnPlayerRespawn.Raise(nullptr);
    EXPECT_EQ(cam->followPlayer, followplayerState::Stop);
    cam->setEnabled(true);
    OruEvents::OnPlayerRespawn.Raise(nullptr);
    EXPECT_EQ(cam->followPlayer, followplayerState::Follow);
}

// ---- shake ---------------------------------------------------------------------------------

class CameraShakeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::setEcho(false);
        CameraShake::shake = 0;
        eng::Object* rig = eng::Object::create("Rig");
        rig->transform().setPosition({100, 0, 0});
        eng::Object* camObject = eng::Object::create("Camera", &rig->transform());
        camObject->transform().setLocalPosition({1, 2, 3});
        shaker = camObject->addComponent<CameraShake>();
        frame();
    }
    void TearDown() override {
        engine.destroyAll();
        CameraShake::shake = 0;
        eng::Time::setTimeScale(1);
        eng::Log::setEcho(true);
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine.tick(1.0 / 60);
    }
    eng::Vec3 local() { return shaker->transform().localPosition(); }

    eng::Engine engine;
    CameraShake* shaker = nullptr;
};

TEST_F(CameraShakeTest, ShakesAroundTheRestPositionUntilTimeRunsOut) {
    const eng::Vec3 rest{1, 2, 3};
    CameraShake::shake = 0.5f;
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        frame();
        const float off = (local() - rest).magnitude();
        EXPECT_LE(off, shaker->shakeAmount + 1e-5f);
        moved = moved || off > 1e-4f;
    }
    EXPECT_TRUE(moved);
    EXPECT_NEAR(CameraShake::shake, 0.5f - 20.f / 60, 1e-4);
    frame(20);
    EXPECT_LE(CameraShake::shake, 0.f);
    EXPECT_EQ(local(), rest);
}

TEST_F(CameraShakeTest, PauseFreezesTheShakenOffset) {
    CameraShake::shake = 1;
    frame(3);
    const eng::Vec3 shaken = local();
    const float left = CameraShake::shake;
    for (float scale : {0.f, 0.5f}) {
        eng::Time::setTimeScale(scale);
        frame(30);
        EXPECT_EQ(local(), shaken);
        EXPECT_EQ(CameraShake::shake, left);
    }
    eng::Time::setTimeScale(1);
    frame();
    EXPECT_LT(CameraShake::shake, left);
    EXPECT_NE(local(), shaken);
}

}  // namespace
}  // namespace game
