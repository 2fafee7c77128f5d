/*
 * Collects named time spans from several threads in one list guarded by a mutex, while an atomic
 * flag decides whether record() stores anything. take() empties the list, and report() logs what
 * it took.
 */
#include "engine/core/startup_trace.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "engine/core/log.h"

namespace eng {

namespace {
std::atomic<bool> gEnabled{false};
std::mutex gMutex;
std::vector<StartupTrace::Phase>& phases() {
    static std::vector<StartupTrace::Phase> list;
    return list;
}
// Only the pointer is kept per thread, so the text must outlive the thread's last record(), which
// copies it into the phase.
thread_local const char* tThreadName = "main";
}  // namespace

void StartupTrace::setEnabled(bool on) {
    gEnabled = on;
}

bool StartupTrace::enabled() {
    return gEnabled;
}

void StartupTrace::setThreadName(const char* name) {
    tThreadName = name;
}

void StartupTrace::record(const char* name, Clock::time_point begin, Clock::time_point end) {
    if (!enabled()) return;
    std::lock_guard lock(gMutex);
    phases().push_back({name, tThreadName, begin, end});
}

std::vector<StartupTrace::Phase> StartupTrace::take() {
    std::lock_guard lock(gMutex);
    std::vector<Phase> out;
    // Swapping empties the shared list without copying phases under the lock.
    out.swap(phases());
    return out;
}

void StartupTrace::report(Clock::time_point origin) {
    auto ms = [origin](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(t - origin).count();
    };
    // take() has released the lock by now, so other threads can record while these lines are
    // logged.
    for (const Phase& p : take()) {
        char line[256];
        std::snprintf(line, sizeof line, "Startup phase %s on %s: %.1f to %.1f ms (%.1f ms)",
                      p.name.c_str(), p.thread.c_str(), ms(p.begin), ms(p.end),
                      ms(p.end) - ms(p.begin));
        Log::info(line);
    }
}

}  // namespace eng
