#pragma once
// A display for the tests and benchmarks that open windows: the one DISPLAY names, or else a
// private Xvfb server on a free display number, which it reports through -displayfd. The
// private server is stopped at exit; whatever holds windows on it should register its own
// clean-up with std::atexit after calling this, so that it runs first.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tbtest {

namespace detail {
inline pid_t& privateXvfb() {
    static pid_t pid = 0;
    return pid;
}
inline void stopPrivateXvfb() {
    pid_t& pid = privateXvfb();
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }
}
}  // namespace detail

// Starts a private Xvfb server with the given screen (WxHxDepth) and points DISPLAY at it;
// once started, later calls keep it. False when no server could be started.
inline bool startPrivateDisplay(const char* screen, std::string* error = nullptr) {
    if (detail::privateXvfb() > 0) return true;
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        // The server goes with the program even when it dies without running its exit handlers.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, 2);
        std::string fd = std::to_string(fds[1]);
        // -noreset: without it the server resets when its last client leaves, and a test that
        // connects while the reset runs is refused.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        waitpid(pid, nullptr, 0);
        if (error) *error = "Xvfb is not available";
        return false;
    }
    detail::privateXvfb() = pid;
    std::atexit(detail::stopPrivateXvfb);
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

// True when DISPLAY is set or a private server came up (and DISPLAY now names it).
inline bool ensureDisplay(const char* screen = "1280x1280x24", std::string* error = nullptr) {
    const char* d = std::getenv("DISPLAY");
    if ((d && *d) || detail::privateXvfb() > 0) return true;
    return startPrivateDisplay(screen, error);
}

}  // namespace tbtest
