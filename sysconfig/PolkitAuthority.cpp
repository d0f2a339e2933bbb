/*
 * Asks polkit whether a process may perform one action, by running the checking program in a child
 * and turning its exit status into a verdict. The parent forks and waits; the child settles its
 * ids, detaches standard input and output and becomes the program. A child that fails before that
 * reports it by exit status too, so the parent has one path for the outcome.
 */
#include "sysconfig/PolkitAuthority.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

namespace sysconfig {

namespace {

// Outside the statuses 0 to 3 that check() tells apart, so a child that fails before or at execve
// is read as Unavailable, not as a denial.
constexpr int kCouldNotRun = 127;

// In the child: root when the saved user id allows it (the installed tool),
// else the ids it has (a test copy).
bool becomeRootIfPossible() {
    uid_t real = 0, effective = 0, saved = 0;
    if (::getresuid(&real, &effective, &saved) != 0) return false;
    if (saved != 0 && effective != 0) return true;
    // The effective id comes first because setgroups and setresgid need root's privileges.
    return ::seteuid(0) == 0 && ::setgroups(0, nullptr) == 0 && ::setresgid(0, 0, 0) == 0 &&
           ::setresuid(0, 0, 0) == 0;
}

[[noreturn]] void runCheck(const std::vector<std::string>& arguments) {
    if (!becomeRootIfPossible()) ::_exit(kCouldNotRun);
    // Set after the change of user, which clears it.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) ::_exit(kCouldNotRun);
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nothing < 0 || ::dup2(nothing, STDIN_FILENO) < 0 || ::dup2(nothing, STDOUT_FILENO) < 0)
        ::_exit(kCouldNotRun);
    std::vector<char*> argv;
    for (const std::string& each : arguments) argv.push_back(const_cast<char*>(each.c_str()));
    argv.push_back(nullptr);
    char* const environment[] = {nullptr};
    ::execve(argv[0], argv.data(), environment);
    ::_exit(kCouldNotRun);
}

}  // namespace

PolkitAuthority::PolkitAuthority(std::string checkProgram, std::string action)
    : checkProgram_(std::move(checkProgram)), action_(std::move(action)) {}

PrivExecVerdict PolkitAuthority::check(const PrivExecCaller& caller) {
    // Pid 812 started at 45012 by user 1000 gives "812,45012,1000"; the start time tells the
    // process from a later one with the same pid.
    const std::string process = std::to_string(caller.pid) + "," + std::to_string(caller.startTime) + "," +
                                std::to_string(caller.uid);
    const std::vector<std::string> arguments{checkProgram_, "--action-id", action_,
                                             "--process",   process,       "--allow-user-interaction"};
    const pid_t child = ::fork();
    if (child < 0) return PrivExecVerdict::Unavailable;
    if (child == 0) runCheck(arguments);
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited != child || !WIFEXITED(status)) return PrivExecVerdict::Unavailable;
    switch (WEXITSTATUS(status)) {
        case 0:
            return PrivExecVerdict::Authorized;
        case 1:
        case 2:
            return PrivExecVerdict::Denied;
        case 3:
            return PrivExecVerdict::Dismissed;
        default:
            return PrivExecVerdict::Unavailable;
    }
}

}  // namespace sysconfig
