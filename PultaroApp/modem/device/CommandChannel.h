#pragma once
// How the modem device's collaborators reach the modem: through its control
// port as it is at the moment of the call. The device gains and loses ports
// while it lives, so the channel asks for the port every time; once the
// modem is gone every command fails without being sent.
//
// Threads: a call may come from a worker (the SMS reads) while the main
// thread drops the port. Each call takes the port once and holds it to the
// end, so a port removed meanwhile stays alive and fails the call (it is
// closed) instead of being freed under it.

#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class KVATCommand;
class KVModemPort;
class KVOperation;

namespace platform {
class Scheduler;
}

namespace pn {

class CommandChannel {
  public:
    using Completion = std::function<void(KVATCommand& command, const QVariantMap& result)>;

    // `currentPort` answers the control port, or null when there is none;
    // it may be called from any thread.
    using CurrentPort = std::function<std::shared_ptr<KVModemPort>()>;
    CommandChannel(platform::Scheduler& scheduler, CurrentPort currentPort);

    // The control port exists and is open.
    bool isOpen() const;
    // The port is open and not put to sleep: a sleeping modem is asked nothing.
    bool isAwake() const;
    // Runs the command and waits for it; false without an open port.
    bool execute(const std::shared_ptr<KVATCommand>& command) const;
    // Queues the command; its completion comes on the main thread. Without an
    // open port the completion comes on the next turn as a failure.
    void executeAsync(const std::shared_ptr<KVATCommand>& command, Completion completion) const;
    // Runs an operation (several commands, or a decoder) and waits; false
    // without an open port.
    bool executeOperation(const std::shared_ptr<KVOperation>& operation) const;
    // Queues an operation without waiting; false (nothing queued) without an open port.
    bool queueOperation(const std::shared_ptr<KVOperation>& operation) const;

    platform::Scheduler& scheduler() const { return scheduler_; }

    // The result of a command that never reached the modem: its user info,
    // not successful, no answer.
    static QVariantMap failedResult(const std::optional<QVariantMap>& userInfo);

  private:
    platform::Scheduler& scheduler_;
    CurrentPort currentPort_;
};

}  // namespace pn
