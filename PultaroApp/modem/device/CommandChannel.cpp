#include "PultaroApp/modem/device/CommandChannel.h"

#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/port/KVModemPort.h"
#include "platform/scheduler/Scheduler.h"

namespace pn {

namespace {

QVariantMap failedResult(const std::optional<QVariantMap>& userInfo) {
    QVariantMap result = userInfo.value_or(QVariantMap());
    result.insert(KVATCommand::kErrorCodeKey, false);
    result.insert(KVATCommand::kResponseKey, QString());
    return result;
}

}  // namespace

CommandChannel::CommandChannel(platform::Scheduler& scheduler, std::function<KVModemPort*()> currentPort)
    : scheduler_(scheduler), currentPort_(std::move(currentPort)) {}

bool CommandChannel::isOpen() const {
    const KVModemPort* port = currentPort_();
    return port != nullptr && port->isOpen();
}

bool CommandChannel::isAwake() const { return isOpen() && currentPort_()->hibernation(); }

bool CommandChannel::execute(const std::shared_ptr<KVATCommand>& command) const {
    if (!command || !isOpen()) return false;
    return currentPort_()->executeATCommand(command);
}

void CommandChannel::executeAsync(const std::shared_ptr<KVATCommand>& command, Completion completion) const {
    if (!isOpen()) {
        // Nothing would ever run it: it fails now, still on the main thread's next turn.
        scheduler_.soon([command, completion] { completion(*command, failedResult(command->userInfo())); });
        return;
    }
    command->setFinalization(std::move(completion));
    currentPort_()->executeATCommand(command, false);
}

bool CommandChannel::executeOperation(const std::shared_ptr<KVOperation>& operation) const {
    if (!operation || !isOpen()) return false;
    return currentPort_()->executeOperation(operation);
}

bool CommandChannel::queueOperation(const std::shared_ptr<KVOperation>& operation) const {
    if (!operation || !isOpen()) return false;
    currentPort_()->queueOperation(operation);
    return true;
}

}  // namespace pn
