#pragma once
// Runs the game without a window at a fixed frame rate on simulated time, feeding the timed
// events of a script, and optionally writes the state dump at the end. The same build, script
// and store give the same result.
#include <functional>
#include <string>
#include <vector>

#include "app/game_runtime.h"
#include "app/options.h"
#include "app/script.h"

class HeadlessRunner {
  public:
    explicit HeadlessRunner(GameRuntime& runtime) : rt_(runtime) {}
    void setScript(std::vector<ScriptEvent> events) { events_ = std::move(events); }
    // Runs frames until the count is reached, the game quits, or stop() returns true.
    // Returns the number of frames run.
    long run(long frames, int fps, const std::function<bool()>& stop = {});
    // Delivers one scripted event now (also used by tests).
    void deliver(const ScriptEvent& e);
    // Delivers the events due by `frameEnd` seconds of real time since start-up, so they reach
    // the input step of the frame about to run (the windowed game feeds a script this way too).
    void deliverDue(double frameEnd);

  private:
    GameRuntime& rt_;
    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
};

// `trialbike --headless ...`: exit status 0 done, 2 bad arguments or files.
int runHeadless(const Options& options);
// Finds the active control whose object name or visible label is `name`.
eng::Object* findControl(const std::string& name);
