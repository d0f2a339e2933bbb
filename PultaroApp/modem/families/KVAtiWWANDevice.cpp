/*
 * Selects and reads back a modem's network technology with vendor AT commands, and supplies the
 * decoder for its technology answers. The device's remembered mode changes only after the modem
 * has accepted or reported one.
 */
#include "PultaroApp/modem/families/KVAtiWWANDevice.h"

#include "PultaroApp/modem/families/KVDecodeATITechnologyCommand.h"
#include "PultaroApp/modem/commands/VendorCommand.h"
#include "PultaroApp/modem/answers/AtiAnswers.h"
#include "logcore/LCLogMacros.h"

int KVAtiWWANDevice::sendchangeNetworkTechnologySelectionMode(int mode) {
    if (!execute(pn::makeVendorCommand(pn::answers::atiSelectionCommand(mode)))) return -1;
    setTheNetworkTechnologySelectionMode(mode);
    return 0;
}

// The parsed number serves the log alone; the selection derived from the same answer decides the
// result. Without one, -1 is returned and the remembered mode stays.
int KVAtiWWANDevice::updateTechSelectionMode() {
    const auto command = pn::makeVendorCommand(QStringLiteral("AT$URRAT?"));
    if (!execute(command)) return -1;
    const QString answer = pn::answerOf(*command);
    const std::optional<int> rat = pn::answers::parseAtiRat(answer);
    LC_LOG_VERBOSE("ATI MODE = %s", rat ? QByteArray::number(*rat).constData() : "(null)");
    const std::optional<int> selection = pn::answers::atiSelectionOfAnswer(answer);
    if (!selection) return -1;
    setTheNetworkTechnologySelectionMode(*selection);
    return 0;
}

bool KVAtiWWANDevice::setDomainMode(int mode) {
    return execute(KVATCommand::create(pn::answers::atiDomainCommand(mode)));
}

// The factory captures nothing, so it doesn't depend on this device's lifetime.
KVUpdateDeviceCommand::DecoderFactory KVAtiWWANDevice::technologyDecoders() const {
    return [](int accessTechnology) { return std::make_shared<KVDecodeATITechnologyCommand>(accessTechnology); };
}
