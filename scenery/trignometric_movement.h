#pragma once
// Moves and turns its object about where it started along sine or cosine waves of game time,
// per axis: a flag set picks sine for that axis, cleared picks cosine.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/scene/registry.h"

namespace game {

class TrignometricMovement : public eng::Behaviour {
    TB_COMPONENT(TrignometricMovement, eng::Behaviour)
  public:
    bool CheckForSin_X_Move = false, CheckForSin_Y_Move = false, CheckForSin_Z_Move = false;
    eng::Vec3 MovementDistance, MovementFrequency;
    bool CheckForSin_X_Rotate = false, CheckForSin_Y_Rotate = false, CheckForSin_Z_Rotate = false;
    eng::Vec3 RoationAngle, RotationFrequency;
    eng::Vec3 StartingPosition, Startingrotation;  // run-time
    eng::Vec3 MovementAxis, RotationAxis;          // run-time

    static void reflect(eng::Reflector<TrignometricMovement>& r);

  protected:
    void start() override;
    void update() override;
};

}  // namespace game
