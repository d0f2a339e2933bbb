#include "sysconfig/PrivExecClient.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

#include "sysconfig/PrivExecFrames.h"
#include "sysconfig/PrivExecProtocol.h"
#include "sysconfig/PrivExecToolErrorRelay.h"
#include "sysconfig/SysconfigStatus.h"
#include "sysconfig/UnixIO.h"

extern char** environ;

namespace sysconfig {

namespace {

constexpr std::size_t kMaxToolPathBytes = 1024;

std::atomic<bool> toolDiagnosticsShown{true};

bool usablePath(const std::string& path) {
    return !path.empty() && path.front() == '/' && path.size() <= kMaxToolPathBytes &&
           path.find('\0') == std::string::npos;
}

// The tool starts with default signal actions and an empty mask, whatever
// this process ignores or blocks, with its end of the pair as standard input
// and output, and as standard error `errorEnd`, or this process's when -1.
std::int32_t spawnTool(const std::string& path, int toolEnd, int errorEnd, pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (int error = ::posix_spawn_file_actions_init(&actions); error != 0) return error;
    if (int error = ::posix_spawnattr_init(&attributes); error != 0) {
        ::posix_spawn_file_actions_destroy(&actions);
        return error;
    }
    sigset_t all, none;
    ::sigfillset(&all);
    ::sigemptyset(&none);
    int error = ::posix_spawn_file_actions_adddup2(&actions, toolEnd, STDIN_FILENO);
    if (error == 0) error = ::posix_spawn_file_actions_adddup2(&actions, toolEnd, STDOUT_FILENO);
    if (error == 0 && errorEnd >= 0) error = ::posix_spawn_file_actions_adddup2(&actions, errorEnd, STDERR_FILENO);
    if (error == 0) error = ::posix_spawnattr_setsigdefault(&attributes, &all);
    if (error == 0) error = ::posix_spawnattr_setsigmask(&attributes, &none);
    if (error == 0)
        error = ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    if (error == 0) {
        char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
        error = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
    }
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    return error;
}

// `fd` is non-blocking, so that each step waits only until the deadline.
std::int32_t talkToTool(int fd, const std::string& frame, plist::Dictionary& response,
                        UnixIODeadline deadline) {
    const PrivExecAuthorization& authorization = kPrivExecAuthorizationStandIn;
    std::int32_t status = UnixIOWrite(fd, authorization.data(), authorization.size(), nullptr, deadline);
    if (status == 0) status = UnixIOWrite(fd, frame.data(), frame.size(), nullptr, deadline);
    if (status == 0 && ::shutdown(fd, SHUT_WR) != 0) status = errno;
    if (status == 0) status = CopyDictionaryTranslatingDescriptors(fd, response, deadline);
    return status;
}

// 0 once the tool has ended (or is gone already: the wait then tells), or
// ETIMEDOUT when the deadline passed first.
std::int32_t awaitEnd(pid_t pid, UnixIODeadline deadline) {
    // Called directly: the C library's own declaration lacks C linkage.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        const std::int32_t status = UnixIOWaitUntilReady(pidfd, POLLIN, deadline);
        ::close(pidfd);
        return status;
    }
    if (errno == ESRCH) return 0;
    // A kernel without process descriptors: asked again every 10 ms.
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
            if (errno == EINTR) continue;
            return 0;
        }
        if (info.si_pid == pid) return 0;
        if (std::chrono::steady_clock::now() >= deadline) return ETIMEDOUT;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void killAndReap(pid_t pid) {
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

std::int32_t waitForTool(pid_t pid, int& childStatus) {
    std::int32_t waitError = 0;
    while (::waitpid(pid, &childStatus, 0) < 0) {
        if (errno == EINTR) continue;
        waitError = errno;
        break;
    }
    CheckWaitForDebuggerInterference(waitError, pid, childStatus);
    return waitError;
}

std::int32_t statusFromTermination(int childStatus, std::int32_t transportStatus) {
    if (!WIFEXITED(childStatus)) return kToolExitStatus4Err;
    const int exitStatus = WEXITSTATUS(childStatus);
    // A tool that exited 0 without answering has not done its work.
    if (exitStatus == 0) return transportStatus;
    return PrivExecVantrelResultToError(exitStatus);
}

}  // namespace

std::int32_t PrivExecExecuteRequestInVantrel(const std::string& toolPath, const plist::Dictionary& request,
                                             plist::Dictionary& response,
                                             std::chrono::milliseconds patience) {
    response.clear();
    const UnixIODeadline deadline = std::chrono::steady_clock::now() + patience;
    if (!usablePath(toolPath)) return kCoreFoundationUnknownErr;
    std::string frame;
    if (std::int32_t status = PrivExecEncodeFrame(request, frame); status != kNoErr) return status;
    if (std::int32_t status = UnixIOIgnoreSIGPIPE(); status != 0) return status;

    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return errno;
    // Declared before the tool starts, so that it stops reading once the tool has been reaped.
    PrivExecToolErrorRelay errors;
    if (!toolDiagnosticsShown) {
        if (const std::int32_t status = errors.open(); status != 0) {
            ::close(pair[0]);
            ::close(pair[1]);
            return status;
        }
    }
    pid_t pid = -1;
    const std::int32_t spawned = spawnTool(toolPath, pair[1], errors.toolEnd(), pid);
    ::close(pair[1]);
    errors.start();
    if (spawned != 0) {
        ::close(pair[0]);
        // A child whose exec fails ends with the exit status its error maps
        // to, so a tool that can't be started reads like any failed run.
        return PrivExecVantrelResultToError(PrivExecErrorToVantrelResult(spawned));
    }

    // Only this end waits with a deadline; the tool's end stays blocking.
    plist::Dictionary received;
    std::int32_t status = ::fcntl(pair[0], F_SETFL, O_NONBLOCK) == 0 ? 0 : errno;
    if (status == 0) status = talkToTool(pair[0], frame, received, deadline);
    ::close(pair[0]);
    if (status != ETIMEDOUT && awaitEnd(pid, deadline) == ETIMEDOUT) status = ETIMEDOUT;
    if (status == ETIMEDOUT) {
        PrivExecCloseDescriptorArray(received);
        killAndReap(pid);
        return ETIMEDOUT;
    }

    int childStatus = 0;
    const std::int32_t waitError = waitForTool(pid, childStatus);
    if (status == 0) status = waitError;
    if (waitError == 0 && (status == 0 || status == EPIPE))
        status = statusFromTermination(childStatus, status);

    if (status != 0) {
        PrivExecCloseDescriptorArray(received);
        return status;
    }
    response = std::move(received);
    return kNoErr;
}

std::int32_t PrivExecRunVantrelRequest(const std::string& toolPath, const plist::Dictionary& request,
                                       std::chrono::milliseconds patience) {
    plist::Dictionary response;
    return PrivExecRunVantrelRequest(toolPath, request, response, patience);
}

std::int32_t PrivExecRunVantrelRequest(const std::string& toolPath, const plist::Dictionary& request,
                                       plist::Dictionary& response, std::chrono::milliseconds patience) {
    response.clear();
    const std::int32_t status = PrivExecExecuteRequestInVantrel(toolPath, request, response, patience);
    if (status != kNoErr) return status;
    PrivExecCloseDescriptorArray(response);
    return PrivExecGetErrorFromResponse(response);
}

void PrivExecShowToolDiagnostics(bool shown) { toolDiagnosticsShown = shown; }

void CheckWaitForDebuggerInterference(std::int32_t& waitError, pid_t pid, int& childStatus) {
    if (waitError != ECHILD) return;
    waitError = ::waitpid(pid, &childStatus, 0) < 0 ? errno : 0;
}

}  // namespace sysconfig
