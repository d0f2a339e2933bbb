/*
 * Changes the technology preference or the service domain of a modem that takes both in one write.
 * Each change reads the current selection, replaces one part and writes the rest back as it was
 * read. When the read fails nothing is written, since the values to keep are unknown. The recorded
 * selection mode changes only after the modem has taken a write or its own values have mapped to a
 * code.
 */
#include "PultaroApp/modem/families/KVAveronWWANDevice.h"

#include "PultaroApp/modem/families/KVAveronDecodeTechnology.h"
#include "PultaroApp/modem/commands/VendorCommand.h"

namespace {

constexpr int kWriteRetries = 3;

}  // namespace

std::optional<pn::answers::AveronSystemSelection> KVAveronWWANDevice::readTechSelectionMode() {
    const auto command = pn::makeVendorCommand(QStringLiteral("AT+SYSSEL?"));
    execute(command);
    if (!command->isSucessfullAtCommandResponse()) return std::nullopt;
    return pn::answers::parseAveronSystemSelection(pn::answerOf(*command));
}

bool KVAveronWWANDevice::writeSystemSelection(int mode, int order, int domain) {
    const auto command =
        pn::makeVendorCommand(pn::answers::averonSelectionCommand(mode, order, domain), kWriteRetries);
    execute(command);
    return command->isSucessfullAtCommandResponse();
}

int KVAveronWWANDevice::sendchangeNetworkTechnologySelectionMode(int mode) {
    const auto current = readTechSelectionMode();
    if (!current) return -1;
    // A code that maps to no pair keeps the mode and order just read.
    const auto [newMode, newOrder] =
        pn::answers::averonModeAndOrder(mode).value_or(std::pair{current->mode, current->order});
    if (!writeSystemSelection(newMode, newOrder, current->domain)) return -1;
    setTheNetworkTechnologySelectionMode(mode);
    return 0;
}

int KVAveronWWANDevice::updateTechSelectionMode() {
    const auto current = readTechSelectionMode();
    if (!current) return -1;
    const std::optional<int> selection = pn::answers::averonSelectionOf(current->mode, current->order);
    if (!selection) return -1;
    setTheNetworkTechnologySelectionMode(*selection);
    return 0;
}

bool KVAveronWWANDevice::setDomainMode(int mode) {
    const auto current = readTechSelectionMode();
    if (!current) return false;
    // Mode and order go back as read, so the technology preference survives a domain change.
    return writeSystemSelection(current->mode, current->order, pn::answers::averonDomainOf(mode, current->domain));
}

KVUpdateDeviceCommand::DecoderFactory KVAveronWWANDevice::technologyDecoders() const {
    return [](int accessTechnology) { return std::make_shared<KVAveronDecodeTechnology>(accessTechnology); };
}
