#pragma once
// Independent jobs side by side, each in a worker process of its own. A worker is forked from a
// process that runs no game at that moment, so each job has the engine's process-wide state (the
// log, the screen, the mixer, class-wide values) to itself, exactly as when jobs run one after
// another, and gives the same result. Results come back as text over a pipe.
#include <functional>
#include <string>

// The processors this process may run on (at least 1).
int availableProcessors();

struct JobCallbacks {
    // The job's result, as text. Runs in a worker process (or here, with one worker).
    std::function<std::string(int job)> work;
    // Called here for every job in the order of the jobs, each as soon as it and every job
    // before it are through.
    std::function<void(int job, const std::string& result)> done;
    // The result of a job whose worker died before it was through (a crash), from the reason.
    std::function<std::string(int job, const std::string& why)> failed;
};

// Runs jobs 0 to count - 1 with at most `workers` at a time. With one worker, or where no
// process can be made, the jobs run one after another in this process.
void runJobs(int count, int workers, const JobCallbacks& jobs);
