/*
 * Turns a raw access technology number into the application's code: main() goes through the
 * virtual decodeNetworkTechnology(), so a subclass can replace the decoding, and runCommand() lets
 * that subclass ask the modem on the decoder's own port first.
 */
#include "PultaroApp/modem/commands/KVDecodeTechnologyCommand.h"

#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "logcore/LCLogMacros.h"

void KVDecodeTechnologyCommand::main() { setDecodedTechnology(decodeNetworkTechnology(rawTech_)); }

int KVDecodeTechnologyCommand::decodeNetworkTechnology(int rawTech) {
    const int technology = pn::decodeAccessTechnology(rawTech);
    if (technology == pn::kTechnologyUnknown) LC_LOG_VERBOSE("Network techn unknown %d", rawTech);
    return technology;
}

bool KVDecodeTechnologyCommand::runCommand(const std::shared_ptr<KVATCommand>& command) {
    if (isCancelled()) return false;
    command->setModemPort(modemPort());
    command->main();
    return command->isSuccessful();
}
