/*
 * Rebuilds the scale each frame from the one recorded in start(), so nothing accumulates. An axis
 * starting at 1 with Speed 0.25 swings between 0.75 and 1.25; one with Speed or Frequency 0 stays
 * put.
 */
#include "scenery/trignometric_scale.h"

#include <cmath>

#include "engine/core/time.h"

namespace game {

TB_REGISTER(TrignometricScale)

void TrignometricScale::reflect(eng::Reflector<TrignometricScale>& r) {
    r.field("Speed", &TrignometricScale::Speed).field("Frequency", &TrignometricScale::Frequency);
}

void TrignometricScale::start() {
    startingScale = transform().localScale();
}

void TrignometricScale::update() {
    float t = eng::Time::timeSinceLevelLoad();
    ThisScale = {startingScale.x + Speed.x * std::sin(t * Frequency.x),
                 startingScale.y + Speed.y * std::sin(t * Frequency.y),
                 startingScale.z + Speed.z * std::sin(t * Frequency.z)};
    transform().setLocalScale(ThisScale);
}

}  // namespace game
