#pragma once
// Phase times of a program's start, for finding where the time to the first frame goes
// (`trialbike --trace-startup`). Each phase is a span on the thread that ran it; spans are
// cheap no-ops while the trace is off. Safe to use from several threads at once.
#include <chrono>
#include <string>
#include <vector>

namespace eng {

class StartupTrace {
  public:
    using Clock = std::chrono::steady_clock;
    struct Phase {
        std::string name;
        std::string thread;  // the name given to the thread that ran it ("main", "loader")
        Clock::time_point begin, end;
    };

    static void setEnabled(bool on);
    static bool enabled();
    // The name spans on the calling thread are recorded under; "main" unless set.
    static void setThreadName(const char* name);
    static void record(const char* name, Clock::time_point begin, Clock::time_point end);
    // The phases recorded so far, in the order they ended; clears them.
    static std::vector<Phase> take();
    // One log line per phase, times in milliseconds from `origin`; clears them.
    static void report(Clock::time_point origin);

    // Records the phase from its construction to its destruction.
    class Span {
      public:
        explicit Span(const char* name)
            : name_(name), begin_(enabled() ? Clock::now() : Clock::time_point{}) {}
        ~Span() {
            if (begin_ != Clock::time_point{}) record(name_, begin_, Clock::now());
        }
        Span(const Span&) = delete;
        Span& operator=(const Span&) = delete;

      private:
        const char* name_;
        Clock::time_point begin_;
    };
};

}  // namespace eng
