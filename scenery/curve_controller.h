#pragma once
// Drives the curved-world bend: publishes "_CurvatureX", "_CurvatureY" and "_Dist" every frame,
// swings the sideways and vertical bend between two opposite targets on repeating timers, and
// rolls the main camera with the sideways bend so the horizon tilts along with the curve.
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/scene/registry.h"

namespace game {

class CurveController : public eng::Behaviour {
    TB_COMPONENT(CurveController, eng::Behaviour)
  public:
    // Degrees of camera roll per unit of sideways bend.
    static constexpr float kRollPerBend = 2000.f;

    float startX = 0, startY = 0;  // run-time: the starting bend
    float CurveX = 0, CurveY = 0;  // run-time: the current bend
    float EndX = 0, EndY = 0;
    float TargetX = 0, TargetY = 0;
    float SpeedToChange = 0;
    float TimeToChange = 0;  // vertical flip period; the sideways flip takes four times as long
    float Distance = 0;
    bool canUpdate = false;
    eng::Ref<eng::Transform> camTrans;  // run-time

    // The controller created last.
    static inline eng::Ref<CurveController> Static;

    void XCurve() { TargetX = -TargetX; }
    void YCurve() { TargetY = -TargetY; }

    static void reflect(eng::Reflector<CurveController>& r);

  protected:
    void awake() override;
    void start() override;
    void update() override;
    void onValidate() override;

  private:
    void publish(float x, float y) const;
    void rollCameraAtOnce();
};

}  // namespace game
