/*
 * Each update scales the two rates by the elapsed time, from either the game clock or the
 * real-time clock, and applies them to the transform.
 */
#include "scenery/auto_move_and_rotate.h"

#include "engine/core/time.h"

namespace game {

TB_REGISTER(AutoMoveAndRotate)

void AutoMoveAndRotate::reflect(eng::Reflector<AutoMoveAndRotate>& r) {
    r.field("moveUnitsPerSecond", &AutoMoveAndRotate::moveUnitsPerSecond)
        .field("rotateDegreesPerSecond", &AutoMoveAndRotate::rotateDegreesPerSecond)
        .field("ignoreTimescale", &AutoMoveAndRotate::ignoreTimescale);
}

void AutoMoveAndRotate::start() {
    // Without this, the first real-time step would cover all the time since startup.
    m_LastRealTime = eng::Time::realtimeSinceStartup();
}

void AutoMoveAndRotate::update() {
    float dt = eng::Time::deltaTime();
    if (ignoreTimescale) {
        float now = eng::Time::realtimeSinceStartup();
        dt = now - m_LastRealTime;
        m_LastRealTime = now;
    }
    // Turning comes first, so a move in Self space follows the new heading.
    rotateIn(transform(), rotateDegreesPerSecond.value * dt, rotateDegreesPerSecond.space);
    translateIn(transform(), moveUnitsPerSecond.value * dt, moveUnitsPerSecond.space);
}

}  // namespace game
