/*
 * Each frame closes deltaTime times 10 of the gap, about a sixth at 60 frames per second; y and z
 * rotation are reset to 0.
 */
#include "scenery/lerping.h"

#include "engine/core/time.h"
#include "engine/input/input.h"

namespace game {

TB_REGISTER(lerping)

void lerping::update() {
    horizontal = eng::Input::getAxis("Horizontal");
    smoothOutLerp =
        eng::mathf::lerpUnclamped(smoothOutLerp, horizontal * 11.f, eng::Time::deltaTime() * 10.f);
    transform().setLocalEulerAngles({smoothOutLerp, 0, 0});
}

}  // namespace game
