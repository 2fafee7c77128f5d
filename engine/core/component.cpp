/*
 * Forwards component and behaviour requests to the current engine, which keeps the schedules and
 * routines; Engine::get aborts if there is none.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace eng {

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an object only the flag is stored, as there is no activation to refresh yet.
    if (object_) Engine::get().refreshActivation(*object_);
}

void Behaviour::invoke(std::string_view op, float delay) {
    Engine::get().schedule(*this, op, delay, 0.f);
}

void Behaviour::invokeRepeating(std::string_view op, float delay, float rate) {
    // A rate of zero or less becomes 0, the value invoke passes, so the operation is scheduled
    // exactly as a single call.
    Engine::get().schedule(*this, op, delay, rate > 0 ? rate : 0.f);
}

void Behaviour::cancelInvoke(std::string_view op) {
    Engine::get().cancel(*this, op);
}
void Behaviour::cancelInvoke() {
    Engine::get().cancelAll(*this);
}
bool Behaviour::isInvoking(std::string_view op) const {
    return Engine::get().isScheduled(*this, op);
}

RoutineId Behaviour::startRoutine(Routine routine) {
    return Engine::get().startRoutine(*this, std::move(routine));
}
void Behaviour::stopRoutine(RoutineId id) {
    Engine::get().stopRoutine(*this, id);
}
void Behaviour::stopAllRoutines() {
    Engine::get().stopAllRoutines(*this);
}

}  // namespace eng
