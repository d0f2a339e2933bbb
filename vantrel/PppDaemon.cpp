/*
 * Starts and stops one PPP daemon per service, with a record on disk (pid and interface name)
 * tying the two calls together. Both take the same run lock first and hold it until they return,
 * so choosing a unit, spawning and recording can't interleave with another start or stop. A start
 * forks a detached process and learns through a pipe whether the exec failed; a stop opens the
 * recorded process as a pidfd, signals it and waits for its exit before it drops the record.
 */
#include "vantrel/PppDaemon.h"

#include <fcntl.h>
#include <grp.h>
#include <net/if.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <set>
#include <vector>

#include "platform/atomicfile/AtomicFile.h"
#include "platform/netprefs/FileLock.h"
#include "platform/netprefs/NetPrefsStatus.h"
#include "sysconfig/PppDaemonRecords.h"
#include "sysconfig/PppFiles.h"
#include "sysconfig/VantrelRequest.h"

namespace vantrel {

using namespace sysconfig::toolrequest;

namespace {

constexpr int kMaxUnit = 255;
// Once the lock is held, these bound the waiting in a stop at about ten seconds: 8000 ms after
// SIGTERM, then 2000 ms after SIGKILL.
constexpr std::chrono::milliseconds kTermPatience{8000};
constexpr std::chrono::milliseconds kKillPatience{2000};

// A pidfd stays tied to one process, so a signal sent through it can't hit a later process that
// was given the same pid.
int pidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }
int pidfdSignal(int pidfd, int signal) {
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

// The interfaces our running daemons hold.
std::set<std::string> claimedInterfaces(const std::string& root) {
    std::set<std::string> claimed;
    for (const sysconfig::RunningPppDaemon& daemon : sysconfig::PppRunningDaemons(root))
        claimed.insert(daemon.record.interfaceName);
    return claimed;
}

// The lock that serialises the tool's runs that start or stop daemons.
std::string runLockPath(const std::string& root) { return sysconfig::PppDaemonRunFolder(root) + "/.lock"; }

// Takes the run lock, waiting for another run no longer than the store's lock
// would: a run stopped while it holds the lock must not hang every later
// connect and disconnect. 0, kPrefsBusy when another run still holds it after
// `patience`, or the errno of the step that failed.
std::int32_t takeRunLock(netprefs::FileLock& lock, const std::string& root, std::chrono::milliseconds patience) {
    // The lock file lives in this folder, so the folder has to exist before the lock can be taken.
    if (const int error = atomicfile::makeFolders(sysconfig::PppDaemonRunFolder(root)); error != 0) return error;
    const int error = lock.acquire(patience);
    return error == EWOULDBLOCK ? netprefs::kPrefsBusy : error;
}

// Waits for the pidfd to report the exit; true when it did in time.
bool waitForExit(int pidfd, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // Worked out afresh on each pass, so an interrupted poll goes on with the time left
        // instead of starting the patience again. Below it is held at zero or more, since a
        // negative timeout would make poll wait without end.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd exited{pidfd, POLLIN, 0};
        const int ready = ::poll(&exited, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready > 0) return true;
        if (ready == 0) return false;
        if (errno != EINTR) return false;
    }
}

// Runs the program detached; its pid, or -errno.
pid_t spawnDetached(const PppDaemonConfig& config, std::vector<std::string> arguments) {
    // Built before the fork, so the child has nothing to allocate; the pointers lead into this
    // function's own copy of the arguments, which must stay unchanged until the exec.
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    char path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
    char* envp[] = {path, nullptr};

    int report[2];
    // Close-on-exec turns the pipe into a report: a successful exec closes the child's end and the
    // parent reads end of file, while a failure sends its errno through.
    if (::pipe2(report, O_CLOEXEC) != 0) return -errno;
    const pid_t pid = ::fork();
    if (pid < 0) {
        // Saved first, as the closes may overwrite errno.
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return -error;
    }
    if (pid == 0) {
        int error = 0;
        ::setsid();
        // The daemon reads its options as root's only when its real ids are
        // root's too.
        if (config.privileged &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(0, 0, 0) != 0 || ::setresuid(0, 0, 0) != 0)) {
            error = errno;
        }
        const int nothing = ::open("/dev/null", O_RDWR);
        if (error == 0 && nothing < 0) error = errno;
        if (error == 0) {
            ::dup2(nothing, 0);
            ::dup2(nothing, 1);
            ::dup2(nothing, 2);
            if (nothing > 2) ::close(nothing);
            // Blocked and ignored signals survive an exec; without this reset the daemon could
            // miss the SIGTERM a stop sends it.
            sigset_t all;
            ::sigemptyset(&all);
            ::sigprocmask(SIG_SETMASK, &all, nullptr);
            for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
            // Closes what lies on either side of the report's write end, so the daemon inherits
            // none of the tool's files: with that end at 6, first 3 to 5, then 7 and up.
            if (report[1] > 3) ::syscall(SYS_close_range, 3u, static_cast<unsigned>(report[1] - 1), 0u);
            ::syscall(SYS_close_range, static_cast<unsigned>(report[1] + 1), ~0u, 0u);
            ::execve(config.program.c_str(), argv.data(), envp);
            error = errno;
        }
        // Reached only when a step failed or execve returned; _exit then leaves without running
        // the exit handlers or flushing the buffers copied from the parent.
        [[maybe_unused]] ssize_t written = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int error = 0;
    ssize_t n;
    while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    // Bytes read are the child's errno. End of file tells nothing of how the daemon fares after
    // its exec.
    if (n > 0) return -(error != 0 ? error : ECHILD);
    return pid;
}

}  // namespace

std::int32_t VantrelStartPppDaemon(const PppDaemonConfig& config, const std::string& serviceID,
                                   plist::Dictionary& response) {
    netprefs::FileLock lock(runLockPath(config.root));
    if (const std::int32_t status = takeRunLock(lock, config.root, config.lockPatience); status != 0) return status;
    const std::string record = sysconfig::PppDaemonRecordPath(config.root, serviceID);
    if (sysconfig::PppRunningDaemon(config.root, serviceID)) return EBUSY;
    // A daemon just started may not have created its interface yet, so the kernel's list alone
    // could offer its unit twice. With ppp0 present and ppp1 only claimed, the loop stops at 2.
    const std::set<std::string> claimed = claimedInterfaces(config.root);
    int unit = 0;
    for (; unit <= kMaxUnit; ++unit) {
        const std::string name = "ppp" + std::to_string(unit);
        if (::if_nametoindex(name.c_str()) == 0 && claimed.count(name) == 0) break;
    }
    // The loop runs out at 256 when ppp0 to ppp255 are all taken.
    if (unit > kMaxUnit) return EADDRINUSE;
    const std::string interfaceName = "ppp" + std::to_string(unit);

    // With nodetach the daemon stays in the forked process, so the pid returned here is the one to
    // record; the explicit unit makes its interface the one recorded beside it.
    const pid_t pid = spawnDetached(
        config,
        {config.program, "file", sysconfig::PppPathsForService(config.root, serviceID).options, "linkname",
         sysconfig::PppDaemonLinkName(serviceID), "unit", std::to_string(unit), "nodetach"});
    if (pid < 0) return -pid;
    const atomicfile::Result written =
        atomicfile::replaceFile(record, sysconfig::PppDaemonRecordText({pid, interfaceName}), 0644);
    if (!written.replaced) {
        // Unrecorded, it could never be stopped: end it now.
        if (const int pidfd = pidfdOpen(pid); pidfd >= 0) {
            pidfdSignal(pidfd, SIGKILL);
            waitForExit(pidfd, kKillPatience);
            ::close(pidfd);
        }
        return written.error;
    }
    response.insert_or_assign(kPppPidKey, plist::Value(static_cast<std::int64_t>(pid)));
    response.insert_or_assign(kPppInterfaceKey, plist::Value(interfaceName));
    return 0;
}

std::int32_t VantrelStopPppDaemon(const PppDaemonConfig& config, const std::string& serviceID) {
    netprefs::FileLock lock(runLockPath(config.root));
    if (const std::int32_t status = takeRunLock(lock, config.root, config.lockPatience); status != 0) return status;
    const std::string record = sysconfig::PppDaemonRecordPath(config.root, serviceID);
    const std::optional<sysconfig::PppDaemonRecord> running =
        sysconfig::PppDaemonRecordRead(config.root, serviceID);
    const int pidfd = running ? sysconfig::PppDaemonOpen(*running, serviceID) : -1;
    // Having nothing to stop counts as success, so a repeated stop answers 0 and clears a stale
    // record.
    if (pidfd < 0) {
        ::unlink(record.c_str());
        return 0;
    }
    std::int32_t status = 0;
    if (pidfdSignal(pidfd, SIGTERM) != 0) {
        status = errno == ESRCH ? 0 : errno;  // gone in between
    } else if (!waitForExit(pidfd, kTermPatience)) {
        status = pidfdSignal(pidfd, SIGKILL) == 0 && waitForExit(pidfd, kKillPatience) ? 0 : ETIMEDOUT;
    }
    ::close(pidfd);
    // After a failure the record stays, so that a later stop can still find the daemon.
    if (status == 0) ::unlink(record.c_str());
    return status;
}

}  // namespace vantrel
