/*
 * Maps a raw access technology number to the application's code when the command runs; main calls
 * the virtual decodeNetworkTechnology, so a family's decoder replaces only that step.
 */
#include "PultaroApp/modem/KVDecodeTechnologyCommand.h"

#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "logcore/LCLogMacros.h"

void KVDecodeTechnologyCommand::main() { setDecodedTechnology(decodeNetworkTechnology(rawTech_)); }

int KVDecodeTechnologyCommand::decodeNetworkTechnology(int rawTech) {
    const int technology = pn::decodeAccessTechnology(rawTech);
    if (technology == pn::kTechnologyUnknown) LC_LOG_VERBOSE("Network techn unknown %d", rawTech);
    return technology;
}
