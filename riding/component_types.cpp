/*
 * Runs staticType for each riding component listed and discards the results, so the calls matter
 * only for their side effects. Nothing is discovered automatically: a new component needs its own
 * line.
 */
#include "riding/component_types.h"

#include "riding/bike_controller.h"
#include "riding/camera_controller.h"
#include "riding/camera_shake.h"
#include "riding/ik_control.h"
#include "riding/input_controller.h"
#include "riding/joystick_controller.h"
#include "riding/rag_doll.h"

namespace game {

void registerRidingComponentTypes() {
    bikeController::staticType();
    CameraController::staticType();
    CameraShake::staticType();
    IKControl::staticType();
    InputController::staticType();
    InputControllerButtons::staticType();
    JoystickController::staticType();
    RagDollDataCopier::staticType();
    RagDollEnabler::staticType();
}

}  // namespace game
