#pragma once
// The Linux backend of a dial-up connection: the PPP daemon of one service,
// started and stopped through the privileged helper (PppRunner). The status
// follows the daemon: Connecting from its start until its interface is up
// with an IPv4 address, Connected then, Disconnecting after a stop (or when
// the interface went away under a running daemon, which is then stopped),
// Disconnected once the daemon has exited (one that exited unasked is
// stopped through the helper all the same, which undoes what its link left
// on the machine). The daemon's exit comes from a
// pidfd and the interface's changes from rtnetlink, both watched on the main
// loop: nothing polls. A daemon of the service found running when it is not
// this object's (left by a killed owner) is taken up when its link is up
// (adoptLeftRunning), and stopped otherwise, or when a start finds it.

#include <QObject>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/netconnection/NetConnection.h"
#include "platform/netconnection/PppRunner.h"
#include "platform/scheduler/Clock.h"

class QSocketNotifier;

namespace platform {

class PppNetConnection final : public QObject, public NetConnection {
    Q_OBJECT
  public:
    PppNetConnection(std::string serviceID, PppRunner& runner, const Clock& clock = SystemClock::instance());
    ~PppNetConnection() override;

    const std::string& serviceID() const { return serviceID_; }
    // The daemon's interface while one is started; empty otherwise.
    const std::string& interfaceName() const { return interfaceName_; }

    NetConnectionStatus status() const override { return status_; }
    bool start(const plist::Dictionary& userOptions) override;
    bool adoptLeftRunning() override;
    bool stop() override;
    std::int32_t lastFailureStatus() const override { return lastFailureStatus_; }
    void setStatusCallback(StatusCallback callback) override { callback_ = std::move(callback); }
    std::optional<NetConnectionStatistics> statistics() const override;
    std::optional<std::chrono::steady_clock::duration> connectTime() const override;

  private:
    // Watches the daemon and its interface from now on, with the status it
    // starts from.
    void follow(pid_t pid, const std::string& interfaceName, NetConnectionStatus from);
    void daemonExited();
    void linksChanged();
    void followInterface();
    void release();
    void setStatus(NetConnectionStatus status);

    const std::string serviceID_;
    PppRunner& runner_;
    const Clock& clock_;
    NetConnectionStatus status_ = NetConnectionStatus::Disconnected;
    std::int32_t lastFailureStatus_ = 0;
    StatusCallback callback_;
    std::string interfaceName_;
    int pidfd_ = -1;
    int linkEvents_ = -1;
    std::unique_ptr<QSocketNotifier> exitNotifier_;
    std::unique_ptr<QSocketNotifier> linkNotifier_;
    bool interfaceSeen_ = false;
    std::chrono::steady_clock::time_point connectedAt_{};
    // The link's counters when it was taken up; zero for a link started here.
    NetConnectionStatistics countedFrom_{};
};

}  // namespace platform
