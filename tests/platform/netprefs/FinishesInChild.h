#pragma once
// Runs a check that could hang (a read that waits on a pipe) in a child
// process that a watchdog ends, so that the test fails instead of hanging.

#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

// True when `body` finished within the watchdog's time and returned true.
template <class Body>
bool finishesInChildAndHolds(Body body) {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::alarm(10);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testing_support
