/*
 * Eases a two-axis bend towards its targets each frame, hands it to the shaders as global values
 * and turns the sideways part into camera roll. awake seeds the bend and starts two timers that
 * only flip the signs of the targets; update does the actual movement between them. While
 * canUpdate is off the timers still flip, but nothing new is published.
 */
#include "scenery/curve_controller.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/shader_globals.h"

namespace game {

namespace {
constexpr const char* kCurvatureX = "_CurvatureX";
constexpr const char* kCurvatureY = "_CurvatureY";
constexpr const char* kDist = "_Dist";
}  // namespace

TB_REGISTER(CurveController)

void CurveController::reflect(eng::Reflector<CurveController>& r) {
    r.field("startX", &CurveController::startX)
        .field("startY", &CurveController::startY)
        .field("CurveX", &CurveController::CurveX)
        .field("CurveY", &CurveController::CurveY)
        .field("EndX", &CurveController::EndX)
        .field("EndY", &CurveController::EndY)
        .field("TargetX", &CurveController::TargetX)
        .field("TargetY", &CurveController::TargetY)
        .field("SpeedToChange", &CurveController::SpeedToChange)
        .field("TimeToChange", &CurveController::TimeToChange)
        .field("Distance", &CurveController::Distance)
        .field("canUpdate", &CurveController::canUpdate);
    r.op("XCurve", &CurveController::XCurve).op("YCurve", &CurveController::YCurve);
}

void CurveController::publish(float x, float y) const {
    eng::Shader::setGlobalFloat(kCurvatureX, x);
    eng::Shader::setGlobalFloat(kCurvatureY, y);
}

void CurveController::awake() {
    // At 2000 degrees per unit, a starting bend within 0.002 either way rolls the camera by at
    // most 4 degrees.
    startX = eng::Random::Range(-0.002f, 0.002f);
    startY = eng::Random::Range(-0.002f, 0.002f);
    eng::Camera* cam = eng::Camera::main();
    camTrans.reset(cam ? &cam->transform() : nullptr);
    CurveX = TargetX = startX;
    CurveY = TargetY = startY;
    publish(startX, startY);

    TargetX = EndX;
    TargetY = -EndY;
    // Both names must match the operations registered in reflect. With TimeToChange at 5, the
    // vertical target flips at 5, 10, 15 and 20 seconds, the sideways one first at 20.
    invokeRepeating("XCurve", 4 * TimeToChange, 4 * TimeToChange);
    invokeRepeating("YCurve", TimeToChange, TimeToChange);
    Static.reset(this);

    rollCameraAtOnce();
    // With canUpdate off, these full target values stay in the shaders, as update never overwrites
    // them.
    publish(TargetX, TargetY);
    eng::Shader::setGlobalFloat(kDist, Distance);
}

void CurveController::rollCameraAtOnce() {
    if (eng::Transform* t = camTrans.get()) {
        eng::Vec3 e = t->localEulerAngles();
        t->setLocalEulerAngles({e.x, e.y, CurveX * kRollPerBend});
    }
}

// A camera that comes later in the scene file is not yet the main camera at creation.
void CurveController::start() {
    if (camTrans) return;
    if (eng::Camera* cam = eng::Camera::main()) {
        camTrans.reset(&cam->transform());
        rollCameraAtOnce();
    }
}

void CurveController::update() {
    if (!canUpdate) return;
    float dt = eng::Time::deltaTime();
    // Each frame closes a share of the remaining gap: speed 0.5 and a 0.02-second frame give 1
    // percent. The clamp makes a long frame land on the target instead of passing it.
    float k = eng::mathf::clamp01(SpeedToChange * dt);
    CurveX = eng::mathf::lerp(CurveX, TargetX, k);
    CurveY = eng::mathf::lerp(CurveY, TargetY, k);
    publish(CurveX, CurveY);
    eng::Shader::setGlobalFloat(kDist, Distance);
    if (eng::Transform* t = camTrans.get()) {
        eng::Vec3 e = t->localEulerAngles();
        // Pitch and yaw are read back from the camera, so only the roll is steered here.
        eng::Quat wanted = eng::Quat::euler(e.x, e.y, CurveX * kRollPerBend);
        t->setLocalRotation(
            eng::Quat::slerp(t->localRotation(), wanted, eng::mathf::clamp01(dt * 10)));
    }
}

void CurveController::onValidate() {
    // A period of 0 flips each target once, at once, and never again.
    if (TimeToChange <= 0)
        eng::Log::warning("CurveController on " + gameObject().path() +
                          ": TimeToChange is not above 0, so the bend never swings.");
}

}  // namespace game
