#pragma once

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace mosaicor::testing {

// Runs `body` in a child process that first drops to the unprivileged "nobody" user when the
// tests run as root, so that file permissions apply to it. True when `body` returned true.
inline bool inUnprivilegedChild(const std::function<bool()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace mosaicor::testing
