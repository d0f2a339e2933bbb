/*
 * Sets and reads the technology preference and sets the service domain, each with a single
 * command. The recorded mode follows the modem: it changes only after a successful command.
 */
#include "PultaroApp/modem/families/KVVexoWWANDevice.h"

#include "PultaroApp/modem/families/KVDecodeVexoTechnologyCommand.h"
#include "PultaroApp/modem/commands/VendorCommand.h"
#include "PultaroApp/modem/answers/VexoAnswers.h"
#include "logcore/LCLogMacros.h"

int KVVexoWWANDevice::sendchangeNetworkTechnologySelectionMode(int mode) {
    if (!execute(pn::makeVendorCommand(pn::answers::vexoSelectionCommand(mode)))) return -1;
    setTheNetworkTechnologySelectionMode(mode);
    return 0;
}

int KVVexoWWANDevice::updateTechSelectionMode() {
    const auto command = pn::makeVendorCommand(QStringLiteral("AT+ZSNT?"));
    if (!execute(command)) return -1;
    const QString answer = pn::answerOf(*command);
    // This parse serves the log alone: cmMode 2 with prefAcq 1 prints "2,0,1". The result comes
    // from the separate mapping below.
    if (const auto read = pn::answers::parseVexoSelection(answer))
        LC_LOG_VERBOSE("VEXO MODE = %d,0,%d", read->cmMode, read->prefAcq);
    const std::optional<int> selection = pn::answers::vexoSelectionOfAnswer(answer);
    if (!selection) return -1;
    setTheNetworkTechnologySelectionMode(*selection);
    return 0;
}

bool KVVexoWWANDevice::setDomainMode(int mode) {
    const std::optional<QString> command = pn::answers::vexoDomainCommand(mode);
    // A mode without a domain command gives false before anything is sent.
    return command && execute(KVATCommand::create(*command));
}

KVUpdateDeviceCommand::DecoderFactory KVVexoWWANDevice::technologyDecoders() const {
    return [](int accessTechnology) { return std::make_shared<KVDecodeVexoTechnologyCommand>(accessTechnology); };
}
