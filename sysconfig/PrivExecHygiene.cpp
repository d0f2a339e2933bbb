/*
 * Brings a process started by someone else into a known state and checks the sockets it will be
 * spoken to on. The reset runs its steps to the end even after one fails and keeps the first
 * error, so a non-zero answer means the state is not fully established. It closes descriptors
 * above 2 and changes process-wide settings, so it must come before the process opens anything of
 * its own. The channel check changes nothing; after the reset it can succeed only for sockets on
 * descriptors 0 to 2.
 */
#include "sysconfig/PrivExecHygiene.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "sysconfig/PrivExecPrivileges.h"

namespace sysconfig {

namespace {

struct LimitReset {
    int resource;
    rlim_t soft;
    bool raiseHard;  // the hard limit becomes unlimited where that is allowed
};

constexpr LimitReset kLimits[] = {
    {RLIMIT_CPU, RLIM_INFINITY, true},
    {RLIMIT_FSIZE, RLIM_INFINITY, true},
    {RLIMIT_DATA, RLIM_INFINITY, true},
    {RLIMIT_AS, RLIM_INFINITY, true},
    {RLIMIT_RSS, RLIM_INFINITY, true},
    {RLIMIT_STACK, 8 * 1024 * 1024, false},
    {RLIMIT_CORE, 0, false},
    {RLIMIT_NOFILE, 256, false},
};

std::int32_t openStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open takes the lowest free number, and the loop has already filled those below: with 0
        // and 2 closed, the first open gives 0 and the second gives 2.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened < 0) return errno;
        if (opened != fd) {
            ::close(opened);
            return EBADF;
        }
    }
    return 0;
}

void closeDescriptorsAbove2() {
    if (::close_range(3, ~0U, 0) == 0) return;
    // Kernels without close_range: not up to the soft descriptor limit, which
    // the caller chose and may have lowered below descriptors it left open.
    CloseDescriptorsFrom(3);
}

// Ignored signals and the blocked mask survive exec: an inherited ignored SIGCHLD, for one, would
// make waitpid fail with ECHILD.
std::int32_t resetSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    ::sigemptyset(&action.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal == SIGKILL || signal == SIGSTOP) continue;
        ::sigaction(signal, &action, nullptr);  // signals reserved by the C library refuse; that is fine
    }
    sigset_t none;
    ::sigemptyset(&none);
    return ::sigprocmask(SIG_SETMASK, &none, nullptr) == 0 ? 0 : errno;
}

std::int32_t resetLimits() {
    for (const LimitReset& reset : kLimits) {
        rlimit inherited{};
        if (::getrlimit(reset.resource, &inherited) != 0) return errno;
        rlimit wanted = inherited;
        wanted.rlim_cur = reset.soft;
        if (reset.raiseHard) wanted.rlim_max = RLIM_INFINITY;
        // A soft limit above the hard one is refused, so the hard limit is lifted with it: for 256
        // open files under a hard limit of 64, 256 and 256 are tried first, and if that is
        // refused, 64 and 64.
        if (wanted.rlim_max != RLIM_INFINITY && wanted.rlim_cur > wanted.rlim_max)
            wanted.rlim_max = wanted.rlim_cur;
        if (::setrlimit(reset.resource, &wanted) == 0) continue;
        // Without the right to raise the hard limit: as near as it allows.
        wanted.rlim_max = inherited.rlim_max;
        if (wanted.rlim_max != RLIM_INFINITY && wanted.rlim_cur > wanted.rlim_max)
            wanted.rlim_cur = wanted.rlim_max;
        if (::setrlimit(reset.resource, &wanted) != 0) return errno;
    }
    return 0;
}

// Interval timers survive exec, and the default action of the signals they send ends the process.
std::int32_t clearTimers() {
    const itimerval none{};
    constexpr int kTimers[] = {ITIMER_REAL, ITIMER_VIRTUAL, ITIMER_PROF};
    for (int timer : kTimers) {
        if (::setitimer(timer, &none, nullptr) != 0) return errno;
    }
    return 0;
}

std::int32_t checkSocket(int fd) {
    int type = 0, domain = 0;
    socklen_t size = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0) return ENOTSOCK;
    if (type != SOCK_STREAM) return EPROTOTYPE;
    size = sizeof domain;
    if (::getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &size) != 0 || domain != AF_UNIX)
        return EAFNOSUPPORT;
    sockaddr_un peer{};
    socklen_t peerSize = sizeof peer;
    // Fails on a socket without a peer; the nameless peer of a socketpair passes.
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) return ENOTCONN;
    return 0;
}

}  // namespace

std::int32_t PrivExecDestroyInheritedEnvironment() {
    std::int32_t status = openStandardDescriptors();
    closeDescriptorsAbove2();
    if (::clearenv() != 0 && status == 0) status = ENOMEM;
    if (std::int32_t result = resetSignals(); status == 0) status = result;
    ::umask(022);
    if (::chdir("/") != 0 && status == 0) status = errno;
    if (std::int32_t result = resetLimits(); status == 0) status = result;
    if (std::int32_t result = clearTimers(); status == 0) status = result;
    if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0 && status == 0) status = errno;
    return status;
}

std::int32_t PrivExecCheckRequestChannel(int fdIn, int fdOut) {
    if (std::int32_t status = checkSocket(fdIn); status != 0) return status;
    return checkSocket(fdOut);
}

}  // namespace sysconfig
