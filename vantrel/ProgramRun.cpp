#include "vantrel/ProgramRun.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "sysconfig/PrivExecPrivileges.h"

namespace vantrel {

namespace {

constexpr std::size_t kMaxOutput = 64 * 1024;

// In the child: root through and through when the saved user id allows it
// (a shell script run with differing real and effective ids drops the
// effective one), else the ids it has (a test copy).
bool becomeRootIfPossible() {
    uid_t real = 0, effective = 0, saved = 0;
    if (::getresuid(&real, &effective, &saved) != 0) return false;
    if (saved != 0 && effective != 0) return true;
    return ::seteuid(0) == 0 && ::setgroups(0, nullptr) == 0 && ::setresgid(0, 0, 0) == 0 &&
           ::setresuid(0, 0, 0) == 0;
}

[[noreturn]] void runChild(const std::vector<std::string>& arguments, int input, int output) {
    if (!becomeRootIfPossible() || ::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) ::_exit(127);
    if (::dup2(input, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0) ::_exit(127);
    sysconfig::CloseDescriptorsFrom(STDERR_FILENO + 1);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    std::vector<char*> argv;
    for (const std::string& each : arguments) argv.push_back(const_cast<char*>(each.c_str()));
    argv.push_back(nullptr);
    char path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
    char* const environment[] = {path, nullptr};
    ::execve(argv[0], argv.data(), environment);
    ::_exit(127);
}

}  // namespace

ProgramRun VantrelRunProgram(const std::vector<std::string>& arguments, const std::string& input) {
    ProgramRun run;
    if (arguments.empty() || arguments[0].empty() || arguments[0][0] != '/') return run;
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return run;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return run;
    }
    const pid_t child = ::fork();
    if (child == 0) runChild(arguments, in[0], out[1]);
    ::close(in[0]);
    ::close(out[1]);
    if (child < 0) {
        ::close(in[1]);
        ::close(out[0]);
        return run;
    }
    // The input is small (a few resolver lines): it fits the pipe, so
    // writing it all before reading can't stall the child.
    for (std::size_t written = 0; written < input.size();) {
        const ssize_t n = ::write(in[1], input.data() + written, input.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    ::close(in[1]);
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (run.output.size() < kMaxOutput)
            run.output.append(buffer, std::min(static_cast<std::size_t>(n), kMaxOutput - run.output.size()));
    }
    ::close(out[0]);
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

}  // namespace vantrel
