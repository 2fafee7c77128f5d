/*
 * Drives the game from a timed script instead of a window. Script events become input events in
 * the runtime's queue just before the frame in which they fall due; named presses are queued as
 * actions that look up their control and call its pointer handlers when the input step runs them.
 * runHeadless ties it together: load the script, start the runtime, run the frames, write the dump
 * while the scene still exists, then shut down and turn the outcome into an exit status.
 */
#include "app/headless_runner.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "app/state_dump.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/pointer_handler.h"
#include "engine/platform/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

// An object name wins over a label: a name match returns at once, while the first label match is
// kept and returned only when the scene has been searched to the end. Objects without a
// PointerHandler component are skipped, so a plain text with the same words is not taken for a
// control.
eng::Object* findControl(const std::string& name) {
    eng::Object* byLabel = nullptr;
    for (eng::Object* o : eng::Engine::get().sceneObjects()) {
        if (!o->activeInHierarchy() || o->isDestroyed()) continue;
        bool handles = false;
        for (auto& c : o->components())
            if (dynamic_cast<eng::PointerHandler*>(c.get())) handles = true;
        if (!handles) continue;
        if (o->name() == name) return o;
        if (!byLabel) {
            // A control's label is a text on it or on one of its children.
            std::vector<eng::Object*> stack{o};
            while (!stack.empty() && !byLabel) {
                eng::Object* x = stack.back();
                stack.pop_back();
                for (auto& c : x->components())
                    if (auto* t = c->displayText(); t && *t == name) byLabel = o;
                // Checking activeSelf is enough here: o itself is active in the hierarchy, and an
                // inactive child is not pushed, which leaves out everything below it.
                for (auto* ch : x->transform().children())
                    if (ch->gameObject().activeSelf()) stack.push_back(&ch->gameObject());
            }
        }
    }
    return byLabel;
}

namespace {
// While an advert covers the suspended game, a scripted press reaches only what a finger could:
// the control that takes a pointer at its centre.
bool coveredWhileSuspended(eng::Object& o) {
    if (!eng::Engine::get().suspended()) return false;
    auto* rect = o.getComponent<eng::RectTransform>();
    eng::UISystem* ui = eng::UISystem::current();
    // Without a rectangle or an interface there is no centre to test, so the control counts as
    // covered.
    if (!rect || !ui) return true;
    const eng::ScreenRect r = rect->screenRect();
    return ui->events().handlerAt({r.x + r.width / 2, r.y + r.height / 2}) != &o;
}

void sendPointer(eng::Object* o, int which) {
    eng::PointerEventData data;
    data.pointerId = -100;  // scripted presses have a pointer of their own
    // The list is indexed and its size read again on each pass, because a handler may add
    // components while it runs.
    for (size_t i = 0; i < o->components().size(); ++i) {
        auto* h = dynamic_cast<eng::PointerHandler*>(o->components()[i].get());
        if (!h || !o->components()[i]->isActiveAndEnabled()) continue;
        if (which == 0)
            h->onPointerDown(data);
        else if (which == 1)
            h->onPointerUp(data);
        else
            h->onPointerClick(data);
    }
}
}  // namespace

void HeadlessRunner::deliver(const ScriptEvent& e) {
    using K = ScriptEvent::Kind;
    using IK = eng::InputEvent::Kind;
    eng::InputEvent ie;
    ie.key = e.name;
    ie.id = e.id;
    ie.position = e.position;
    ie.acceleration = e.acceleration;
    switch (e.kind) {
        case K::KeyDown:
            ie.kind = IK::KeyDown;
            break;
        case K::KeyUp:
            ie.kind = IK::KeyUp;
            break;
        case K::PointerDown:
            ie.kind = IK::PointerDown;
            break;
        case K::PointerMove:
            ie.kind = IK::PointerMove;
            break;
        case K::PointerUp:
            ie.kind = IK::PointerUp;
            break;
        case K::TouchDown:
            ie.kind = IK::TouchDown;
            break;
        case K::TouchMove:
            ie.kind = IK::TouchMove;
            break;
        case K::TouchUp:
            ie.kind = IK::TouchUp;
            break;
        case K::Accel:
            ie.kind = IK::Accel;
            break;
        case K::Press:
        case K::Hold:
        case K::Release: {
            ie.kind = IK::Action;
            std::string name = e.name;
            K kind = e.kind;
            int line = e.line;
            // The values are captured by copy since the action runs later, from the input queue,
            // when e may be gone. The control is also looked up at that time, so it is found in
            // the scene as it stands then.
            ie.action = [name, kind, line] {
                eng::Object* o = findControl(name);
                if (!o) {
                    eng::Log::warning("Script line " + std::to_string(line) +
                                      ": no active control named '" + name + "'");
                    return;
                }
                if (coveredWhileSuspended(*o)) {
                    eng::Log::warning("Script line " + std::to_string(line) + ": '" + name +
                                      "' is covered while the game is suspended; not pressed");
                    return;
                }
                // A press is down, up and click in one go; a hold sends just the down, and a later
                // release sends the up and the click.
                if (kind == K::Press || kind == K::Hold) sendPointer(o, 0);
                if (kind == K::Press || kind == K::Release) {
                    sendPointer(o, 1);
                    sendPointer(o, 2);
                }
            };
            break;
        }
    }
    rt_.input().queue(std::move(ie));
}

void HeadlessRunner::deliverDue(double frameEnd) {
    // The events must be in time order, as the loop stops at the first one not yet due; next_
    // carries on from there in the next call. The small margin lets an event at 0.1 s through when
    // the summed frame times fall a hair short of 0.1.
    while (next_ < events_.size() && events_[next_].time <= frameEnd + 1e-9)
        deliver(events_[next_++]);
}

long HeadlessRunner::run(long frames, int fps, const std::function<bool()>& stop) {
    const double dt = 1.0 / fps;
    long done = 0;
    for (long f = 0; f < frames; ++f) {
        // Events due by the end of this frame's time step reach this frame's input step.
        deliverDue(rt_.engine().time().realtimeSinceStartup + dt);
        rt_.frame(dt);
        // Counted before the two stop tests, so the frame that asked to quit is included in the
        // result.
        ++done;
        if (eng::Application::isQuitRequested()) break;
        if (stop && stop()) break;
    }
    return done;
}

int runHeadless(const Options& options) {
    std::vector<ScriptEvent> events;
    if (!options.scriptFile.empty()) {
        std::string err;
        auto parsed = loadScript(options.scriptFile, &err);
        if (!parsed) {
            std::fprintf(stderr, "trialbike: %s\n", err.c_str());
            return 2;
        }
        events = std::move(*parsed);
    }
    GameRuntime rt;
    std::string err;
    if (!rt.start(options, &err)) {
        std::fprintf(stderr, "trialbike: %s\n", err.c_str());
        return 2;
    }
    HeadlessRunner runner(rt);
    runner.setScript(std::move(events));
    // An explicit frame count wins over seconds. Otherwise 2.5 s at 30 frames a second gives 75
    // frames, and with neither set 10 s are run.
    long frames =
        options.frames
            ? *options.frames
            : long(std::llround((options.seconds ? *options.seconds : 10.0) * options.fps));
    // A scene refused in the middle of the run is an authoring fault like a bad start scene: the
    // run stops there, the dump shows the state it stopped in, and the exit status says so.
    auto& scenes = rt.scenes();
    const unsigned failedBefore = scenes.failedLoadCount();
    auto sceneRefused = [&] { return scenes.failedLoadCount() != failedBefore; };
    runner.run(frames, options.fps, sceneRefused);
    // Kept in a variable because the exit status is worked out after shutdown(), when the scene
    // manager is gone.
    const bool refused = sceneRefused();
    if (refused) std::fprintf(stderr, "trialbike: %s\n", scenes.lastError().c_str());
    if (!options.dumpFile.empty()) {
        std::ofstream out(options.dumpFile);
        if (!out) {
            std::fprintf(stderr, "trialbike: cannot write %s\n", options.dumpFile.c_str());
            return 2;
        }
        // Texts from the store, the log or the scene need not be UTF-8: malformed bytes are
        // written as U+FFFD, so the dump is always valid JSON.
        out << dumpState(rt).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    }
    rt.shutdown();
    return refused ? 2 : 0;
}
