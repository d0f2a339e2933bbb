/*
 * Passes commands and operations to the modem's control port, fetching the port anew through
 * openControlPort() on each call. The calls that send something answer false without an open port,
 * except executeAsync(), which reports through its completion so that its caller handles both
 * outcomes in one place.
 */
#include "PultaroApp/modem/device/CommandChannel.h"

#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/port/KVModemPort.h"
#include "platform/scheduler/Scheduler.h"

namespace pn {

namespace {

// An open port, taken once; null when there is none or it is closed.
std::shared_ptr<KVModemPort> openControlPort(const CommandChannel::CurrentPort& currentPort) {
    std::shared_ptr<KVModemPort> port = currentPort();
    return port && port->isOpen() ? port : nullptr;
}

}  // namespace

QVariantMap CommandChannel::failedResult(const std::optional<QVariantMap>& userInfo) {
    QVariantMap result = userInfo.value_or(QVariantMap());
    // Inserted after the user info, so an equal key in the user info can't hide the failure.
    result.insert(KVATCommand::kErrorCodeKey, false);
    result.insert(KVATCommand::kResponseKey, QString());
    return result;
}

CommandChannel::CommandChannel(platform::Scheduler& scheduler, CurrentPort currentPort)
    : scheduler_(scheduler), currentPort_(std::move(currentPort)) {}

bool CommandChannel::isOpen() const { return openControlPort(currentPort_) != nullptr; }

bool CommandChannel::isAwake() const {
    const std::shared_ptr<KVModemPort> port = openControlPort(currentPort_);
    // True means awake here: KVWWANDevice::wake() sets the flag to true and hibernate() sets it to
    // false.
    return port && port->hibernation();
}

bool CommandChannel::execute(const std::shared_ptr<KVATCommand>& command) const {
    // A null command gives false without the port being asked for.
    const std::shared_ptr<KVModemPort> port = command ? openControlPort(currentPort_) : nullptr;
    return port && port->executeATCommand(command);
}

void CommandChannel::executeAsync(const std::shared_ptr<KVATCommand>& command, Completion completion) const {
    const std::shared_ptr<KVModemPort> port = openControlPort(currentPort_);
    if (!port) {
        // Nothing would ever run it: it fails now, still on the main thread's next turn.
        scheduler_.soon([command, completion] { completion(*command, failedResult(command->userInfo())); });
        return;
    }
    // Set before the command is queued; otherwise the worker could finish it while it has no
    // completion to call.
    command->setFinalization(std::move(completion));
    port->executeATCommand(command, false);
}

bool CommandChannel::executeOperation(const std::shared_ptr<KVOperation>& operation) const {
    const std::shared_ptr<KVModemPort> port = operation ? openControlPort(currentPort_) : nullptr;
    return port && port->executeOperation(operation);
}

bool CommandChannel::queueOperation(const std::shared_ptr<KVOperation>& operation) const {
    const std::shared_ptr<KVModemPort> port = operation ? openControlPort(currentPort_) : nullptr;
    if (!port) return false;
    port->queueOperation(operation);
    return true;
}

}  // namespace pn
