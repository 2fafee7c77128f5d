/*
 * Starts xdg-open as a child process with the address as its single argument, without waiting for
 * it to finish.
 */
#include "engine/platform/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"

extern char** environ;

namespace eng {

bool openWebAddress(const std::string& url) {
    pid_t pid;
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's output and error messages are discarded.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
    int rc = posix_spawnp(&pid, prog.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::warning("Could not start xdg-open for " + url);
        return false;
    }
    int status;
    // WNOHANG returns at once, so true means the process started, not that a page opened.
    waitpid(pid, &status, WNOHANG);
    return true;
}

}  // namespace eng
