/*
 * Computes a position and a rotation each frame from the clock alone: on each axis the starting
 * value plus an amplitude times the sine or cosine of time times frequency. start() has to record
 * the starting pose before update() builds on it. Nothing accumulates from frame to frame, so the
 * object does not drift.
 */
#include "scenery/trignometric_movement.h"

#include <cmath>

#include "engine/core/time.h"

namespace game {

TB_REGISTER(TrignometricMovement)

void TrignometricMovement::reflect(eng::Reflector<TrignometricMovement>& r) {
    using T = TrignometricMovement;
    r.field("CheckForSin_X_Move", &T::CheckForSin_X_Move)
        .field("CheckForSin_Y_Move", &T::CheckForSin_Y_Move)
        .field("CheckForSin_Z_Move", &T::CheckForSin_Z_Move)
        .field("MovementDistance", &T::MovementDistance)
        .field("MovementFrequency", &T::MovementFrequency)
        .field("CheckForSin_X_Rotate", &T::CheckForSin_X_Rotate)
        .field("CheckForSin_Y_Rotate", &T::CheckForSin_Y_Rotate)
        .field("CheckForSin_Z_Rotate", &T::CheckForSin_Z_Rotate)
        .field("RoationAngle", &T::RoationAngle)
        .field("RotationFrequency", &T::RotationFrequency);
}

namespace {
float wave(bool sine, float x) {
    return sine ? std::sin(x) : std::cos(x);
}
// With start 2, amplitude 3 and frequency 0, sine holds the axis at 2 and cosine holds it at 5.
eng::Vec3 waves(eng::Vec3 start, eng::Vec3 amplitude, eng::Vec3 frequency, float t, bool sx,
                bool sy, bool sz) {
    return {start.x + amplitude.x * wave(sx, t * frequency.x),
            start.y + amplitude.y * wave(sy, t * frequency.y),
            start.z + amplitude.z * wave(sz, t * frequency.z)};
}
}  // namespace

void TrignometricMovement::start() {
    StartingPosition = transform().position();
    Startingrotation = transform().eulerAngles();
}

void TrignometricMovement::update() {
    float t = eng::Time::time();
    MovementAxis = waves(StartingPosition, MovementDistance, MovementFrequency, t,
                         CheckForSin_X_Move, CheckForSin_Y_Move, CheckForSin_Z_Move);
    RotationAxis = waves(Startingrotation, RoationAngle, RotationFrequency, t, CheckForSin_X_Rotate,
                         CheckForSin_Y_Rotate, CheckForSin_Z_Rotate);
    // Both are written whole every frame, so an axis with amplitude 0 is pinned to its starting
    // value.
    transform().setPosition(MovementAxis);
    transform().setEulerAngles(RotationAxis);
}

}  // namespace game
