/*
 * Sets the technology preference with one command and reads it back with another, recording the
 * mode only when the modem's side has succeeded.
 */
#include "PultaroApp/modem/families/KVMistralWWANDevice.h"

#include "PultaroApp/modem/families/KVMistralDecodeTechnologyCommand.h"
#include "PultaroApp/modem/commands/VendorCommand.h"
#include "PultaroApp/modem/answers/MistralAnswers.h"

int KVMistralWWANDevice::sendchangeNetworkTechnologySelectionMode(int mode) {
    if (!execute(pn::makeVendorCommand(pn::answers::mistralSelectionCommand(mode)))) return -1;
    setTheNetworkTechnologySelectionMode(mode);
    return 0;
}

int KVMistralWWANDevice::updateTechSelectionMode() {
    const auto command = pn::makeVendorCommand(QStringLiteral("AT!SELRAT?"));
    if (!execute(command)) return -1;
    const std::optional<int> selection = pn::answers::mistralSelectionOfAnswer(pn::answerOf(*command));
    // An answer that maps to no selection returns -1 and leaves the recorded mode untouched, just
    // as a failed command does.
    if (!selection) return -1;
    setTheNetworkTechnologySelectionMode(*selection);
    return 0;
}

KVUpdateDeviceCommand::DecoderFactory KVMistralWWANDevice::technologyDecoders() const {
    return [](int accessTechnology) { return std::make_shared<KVMistralDecodeTechnologyCommand>(accessTechnology); };
}
