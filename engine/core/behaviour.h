#pragma once
// A behaviour is a component with game logic: the engine calls start before its first update,
// then update each frame, lateUpdate after every update and fixedUpdate each physics step. It
// can schedule its own operations by name and run routines. (Contacts and triggers are physics'
// business: a behaviour that wants them also derives from eng::ContactListener.)
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace eng {

using RoutineId = unsigned long long;

class Behaviour : public Component {
  public:
    static const TypeInfo& staticType();

    // Schedules the named operation of this behaviour after delay seconds of game time;
    // the repeating form calls it again every rate seconds.
    void invoke(std::string_view op, float delay);
    void invokeRepeating(std::string_view op, float delay, float rate);
    // Drops every pending call of that name on this behaviour (or all of them).
    void cancelInvoke(std::string_view op);
    void cancelInvoke();
    bool isInvoking(std::string_view op) const;

    // Runs the routine at once up to its first wait; it then resumes between frames.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}

    bool hasStarted() const { return started_; }

  private:
    friend class Engine;
    friend struct Lifecycle;
    bool started_ = false;
    int updateSlot_ = -1;  // index in the engine's list of live behaviours
};

}  // namespace eng
