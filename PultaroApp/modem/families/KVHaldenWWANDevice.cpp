/*
 * Sets and reads the technology preference of a modem that may know two generations of the same
 * command. A change tries the extended form while supportsSYSCFGEX_ is true and falls through to
 * the classic form when that fails. Reading back uses the classic command whatever the flag says.
 * The selection is recorded only after a command has succeeded.
 */
#include "PultaroApp/modem/families/KVHaldenWWANDevice.h"

#include "PultaroApp/modem/commands/ATResponse.h"
#include "PultaroApp/modem/families/KVDecodeHaldenTechCommand.h"
#include "PultaroApp/modem/commands/VendorCommand.h"
#include "PultaroApp/modem/answers/HaldenAnswers.h"
#include "logcore/LCLogMacros.h"

namespace {

// Configuration changes take the modem a while.
constexpr int kSelectionTimeoutSeconds = 2;

}  // namespace

int KVHaldenWWANDevice::sendchangeNetworkTechnologySelectionMode(int mode) {
    if (supportsSYSCFGEX_ && sendNewChangeNetworkTechnologySelectionMode(mode) == 0) return 0;
    LC_LOG_VERBOSE("SYSCFGEX no suported");
    return sendOldChangeNetworkTechnologySelectionMode(mode);
}

int KVHaldenWWANDevice::sendNewChangeNetworkTechnologySelectionMode(int mode) {
    const auto command = pn::makeVendorCommand(pn::answers::haldenExtendedSelectionCommand(mode),
                                               pn::kVendorCommandRetries, kSelectionTimeoutSeconds);
    if (execute(command)) {
        setTheNetworkTechnologySelectionMode(mode);
        return 0;
    }
    // Only the modem's own refusal says it lacks the command: a closed port or
    // a modem that stayed silent says nothing about it.
    if (command->response() && pn::ATHasAnswer(*command->response(), command->commandString()))
        supportsSYSCFGEX_ = false;
    // The caller goes on to the classic command after any -1. When the flag is still true, as
    // after a silent modem, the next change tries the extended command again.
    return -1;
}

int KVHaldenWWANDevice::sendOldChangeNetworkTechnologySelectionMode(int mode) {
    const auto command = pn::makeVendorCommand(pn::answers::haldenClassicSelectionCommand(mode),
                                               pn::kVendorCommandRetries, kSelectionTimeoutSeconds);
    if (!execute(command)) return -1;
    setTheNetworkTechnologySelectionMode(mode);
    return 0;
}

int KVHaldenWWANDevice::updateTechSelectionMode() {
    const auto command = pn::makeVendorCommand(QStringLiteral("AT^SYSCFG"));
    if (!execute(command)) return -1;
    const std::optional<int> selection = pn::answers::haldenSelectionOfAnswer(pn::answerOf(*command));
    // An answer that maps to no selection leaves the recorded mode as it was.
    if (!selection) {
        LC_LOG_VERBOSE("Unknown technology mode");
        return -1;
    }
    setTheNetworkTechnologySelectionMode(*selection);
    return 0;
}

bool KVHaldenWWANDevice::setDomainMode(int mode) {
    const std::optional<QString> command = pn::answers::haldenDomainCommand(mode);
    // A mode without a command gives false and nothing is sent; the && also keeps the empty
    // optional from being read.
    return command && execute(KVATCommand::create(*command));
}

KVUpdateDeviceCommand::DecoderFactory KVHaldenWWANDevice::technologyDecoders() const {
    return [](int accessTechnology) { return std::make_shared<KVDecodeHaldenTechCommand>(accessTechnology); };
}
