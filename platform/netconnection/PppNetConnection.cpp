#include "platform/netconnection/PppNetConnection.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

#include "platform/netconnection/RouteLinks.h"

namespace platform {

namespace {

int openPidfd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

bool isPppInterfaceName(const std::string& name) {
    if (name.size() < 4 || name.size() > 15 || name.rfind("ppp", 0) != 0) return false;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
    }
    return true;
}

}  // namespace

PppNetConnection::PppNetConnection(std::string serviceID, PppRunner& runner, const Clock& clock)
    : serviceID_(std::move(serviceID)), runner_(runner), clock_(clock) {}

// The daemon outlives its owner (the link lingers when the application quits).
PppNetConnection::~PppNetConnection() { release(); }

bool PppNetConnection::start(const plist::Dictionary& /*userOptions*/) {
    if (status_ != NetConnectionStatus::Disconnected) return false;
    lastFailureStatus_ = 0;
    PppStartResult started = runner_.startPPP(serviceID_);
    if (started.status == EBUSY) {
        // The service's daemon runs, though not for this connection (a
        // killed owner left it): ended, the start is made afresh with the
        // service as it is configured now.
        const std::int32_t stopped = runner_.stopPPP(serviceID_);
        if (stopped == 0) {
            started = runner_.startPPP(serviceID_);
        } else {
            started.status = stopped;
        }
    }
    if (started.status != 0) {
        lastFailureStatus_ = started.status;
        return false;
    }
    if (started.pid <= 0 || !isPppInterfaceName(started.interfaceName)) {
        // Nothing this side could follow: end what may have started.
        runner_.stopPPP(serviceID_);
        return false;
    }
    countedFrom_ = {};
    follow(started.pid, started.interfaceName, NetConnectionStatus::Connecting);
    return true;
}

bool PppNetConnection::adoptLeftRunning() {
    if (status_ != NetConnectionStatus::Disconnected) return false;
    const PppStartResult running = runner_.runningPPP(serviceID_);
    if (running.status != 0) return false;
    const std::optional<RouteLinkState> state =
        isPppInterfaceName(running.interfaceName) ? RouteLinksQuery(running.interfaceName) : std::nullopt;
    if (running.pid <= 0 || !state || !state->up || !state->hasIPv4) {
        // Still dialling, or stuck: no attempt of ours waits for it, so it
        // is ended and the next start finds the service free.
        runner_.stopPPP(serviceID_);
        return false;
    }
    countedFrom_ = state->counters;
    follow(running.pid, running.interfaceName, NetConnectionStatus::Connected);
    return status_ == NetConnectionStatus::Connected;
}

void PppNetConnection::follow(pid_t pid, const std::string& interfaceName, NetConnectionStatus from) {
    interfaceName_ = interfaceName;
    interfaceSeen_ = from == NetConnectionStatus::Connected;
    // Events first, then the first look at the interface: no change falls
    // between the two.
    linkEvents_ = RouteLinksOpenEventSocket();
    if (linkEvents_ >= 0) {
        linkNotifier_ = std::make_unique<QSocketNotifier>(linkEvents_, QSocketNotifier::Read);
        connect(linkNotifier_.get(), &QSocketNotifier::activated, this, [this] { linksChanged(); });
    }
    pidfd_ = openPidfd(pid);
    if (from == NetConnectionStatus::Connected) connectedAt_ = clock_.monotonicNow();
    setStatus(from);
    if (pidfd_ < 0) {
        // Gone already (ESRCH): over before it was watched.
        daemonExited();
        return;
    }
    exitNotifier_ = std::make_unique<QSocketNotifier>(pidfd_, QSocketNotifier::Read);
    connect(exitNotifier_.get(), &QSocketNotifier::activated, this, [this] { daemonExited(); });
    if (linkEvents_ < 0) {
        // Without the interface's changes the link can't be followed.
        stop();
        return;
    }
    followInterface();
}

bool PppNetConnection::stop() {
    if (status_ == NetConnectionStatus::Disconnected) return true;
    lastFailureStatus_ = runner_.stopPPP(serviceID_);
    if (lastFailureStatus_ != 0) return false;
    setStatus(NetConnectionStatus::Disconnecting);
    return true;
}

std::optional<NetConnectionStatistics> PppNetConnection::statistics() const {
    if (status_ != NetConnectionStatus::Connected) return std::nullopt;
    const std::optional<RouteLinkState> state = RouteLinksQuery(interfaceName_);
    if (!state) return std::nullopt;
    const auto since = [](std::uint64_t now, std::uint64_t from) { return now >= from ? now - from : now; };
    const NetConnectionStatistics& now = state->counters;
    return NetConnectionStatistics{
        since(now.bytesIn, countedFrom_.bytesIn), since(now.bytesOut, countedFrom_.bytesOut),
        since(now.packetsIn, countedFrom_.packetsIn), since(now.packetsOut, countedFrom_.packetsOut)};
}

std::optional<std::chrono::steady_clock::duration> PppNetConnection::connectTime() const {
    if (status_ != NetConnectionStatus::Connected) return std::nullopt;
    return clock_.monotonicNow() - connectedAt_;
}

void PppNetConnection::daemonExited() {
    const bool stopped = status_ == NetConnectionStatus::Disconnecting;
    release();
    // A daemon that ended on its own may have been killed before its down
    // hook ran: the helper's stop undoes what its link left on the machine
    // (DNS servers on the resolver) and forgets the daemon.
    if (!stopped) runner_.stopPPP(serviceID_);
    setStatus(NetConnectionStatus::Disconnected);
}

void PppNetConnection::linksChanged() {
    if (!RouteLinksDrainEvents(linkEvents_)) {
        // The socket broke: the link can no longer be followed.
        linkNotifier_.reset();
        if (status_ == NetConnectionStatus::Connecting || status_ == NetConnectionStatus::Connected) stop();
        return;
    }
    followInterface();
}

void PppNetConnection::followInterface() {
    if (status_ != NetConnectionStatus::Connecting && status_ != NetConnectionStatus::Connected) return;
    const std::optional<RouteLinkState> state = RouteLinksQuery(interfaceName_);
    if (state) interfaceSeen_ = true;
    const bool usable = state && state->up && state->hasIPv4;
    if (status_ == NetConnectionStatus::Connecting && usable) {
        connectedAt_ = clock_.monotonicNow();
        setStatus(NetConnectionStatus::Connected);
    } else if ((status_ == NetConnectionStatus::Connected && !usable) ||
               (status_ == NetConnectionStatus::Connecting && interfaceSeen_ && !state)) {
        // The link went away under a running daemon: end it, so that nothing
        // is left running and the next start finds the service free.
        stop();
    }
}

void PppNetConnection::release() {
    exitNotifier_.reset();
    linkNotifier_.reset();
    if (pidfd_ >= 0) ::close(pidfd_);
    if (linkEvents_ >= 0) ::close(linkEvents_);
    pidfd_ = -1;
    linkEvents_ = -1;
}

void PppNetConnection::setStatus(NetConnectionStatus status) {
    if (status == status_) return;
    status_ = status;
    if (callback_) {
        StatusCallback callback = callback_;  // the callback may replace itself
        callback(status);
    }
}

}  // namespace platform
