#include "app/worker_processes.h"

#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#if !defined(__EMSCRIPTEN__)
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#endif

int availableProcessors() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? int(n) : 1;
}

namespace {

// Results that came in, handed on in job order.
class InOrder {
  public:
    InOrder(int count, const JobCallbacks& jobs) : results_(size_t(count)), jobs_(jobs) {}
    void put(int job, std::string result) {
        results_[size_t(job)] = std::move(result);
        while (next_ < int(results_.size()) && results_[size_t(next_)]) {
            jobs_.done(next_, *results_[size_t(next_)]);
            results_[size_t(next_)].reset();
            ++next_;
        }
    }

  private:
    std::vector<std::optional<std::string>> results_;
    const JobCallbacks& jobs_;
    int next_ = 0;
};

#if !defined(__EMSCRIPTEN__)

struct Worker {
    pid_t pid = -1;
    int fd = -1;  // the read end of the worker's pipe
    int job = 0;
    std::string text;
};

bool writeAll(int fd, const std::string& s) {
    size_t off = 0;
    while (off < s.size()) {
        const ssize_t n = write(fd, s.data() + off, s.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        off += size_t(n);
    }
    return true;
}

// Starts job `job` in a new worker; false when no process or pipe can be made.
bool start(int job, const JobCallbacks& jobs, const std::vector<Worker>& running, Worker& w) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    // Output still buffered here would otherwise be written again by the worker.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        for (const Worker& other : running) close(other.fd);
        int status = 0;
        try {
            if (!writeAll(fds[1], jobs.work(job))) status = 3;
        } catch (...) {
            status = 4;
        }
        // No exit handlers or static destructors: they belong to the parent's copy.
        _exit(status);
    }
    close(fds[1]);
    w = Worker{pid, fds[0], job, {}};
    return true;
}

std::string endedHow(int status) {
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        const char* name = strsignal(sig);
        return "its worker was ended by signal " + std::to_string(sig) +
               (name ? std::string(" (") + name + ")" : std::string());
    }
    if (WIFEXITED(status))
        return "its worker exited with status " + std::to_string(WEXITSTATUS(status));
    return "its worker ended abnormally";
}

// Reads what the workers have written until one is through; returns its index in `running`.
size_t waitForOne(std::vector<Worker>& running) {
    std::vector<pollfd> fds(running.size());
    for (;;) {
        for (size_t i = 0; i < running.size(); ++i) fds[i] = {running[i].fd, POLLIN, 0};
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return 0;  // cannot wait: read the first one to its end
        }
        for (size_t i = 0; i < running.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = read(running[i].fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                running[i].text.append(buf, size_t(n));
                continue;
            }
            return i;  // end of its output (or a read error)
        }
    }
}

#endif

}  // namespace

void runJobs(int count, int workers, const JobCallbacks& jobs) {
    InOrder results(count, jobs);
#if !defined(__EMSCRIPTEN__)
    if (workers > 1 && count > 1) {
        std::vector<Worker> running;
        int next = 0;
        while (next < count || !running.empty()) {
            while (next < count && int(running.size()) < workers) {
                Worker w;
                if (!start(next, jobs, running, w)) break;
                running.push_back(std::move(w));
                ++next;
            }
            if (running.empty()) {
                // No process can be made: this one does the job.
                results.put(next, jobs.work(next));
                ++next;
                continue;
            }
            const size_t i = waitForOne(running);
            Worker w = std::move(running[i]);
            running.erase(running.begin() + std::ptrdiff_t(i));
            // The rest of its output, when waiting stopped short of the end.
            char buf[4096];
            for (ssize_t n; (n = read(w.fd, buf, sizeof buf)) != 0;) {
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) break;
                w.text.append(buf, size_t(n));
            }
            close(w.fd);
            int status = 0;
            while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
            }
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                results.put(w.job, std::move(w.text));
            else
                results.put(w.job, jobs.failed(w.job, endedHow(status)));
        }
        return;
    }
#else
    (void)workers;
#endif
    for (int i = 0; i < count; ++i) results.put(i, jobs.work(i));
}
