/*
 * Asks the modem for its technology with "AT+ZPAS?" and returns the base decoding when the command
 * fails or the answer maps to no known technology.
 */
#include "PultaroApp/modem/families/KVDecodeVexoTechnologyCommand.h"

#include "PultaroApp/modem/commands/VendorCommand.h"
#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "PultaroApp/modem/answers/VexoAnswers.h"

int KVDecodeVexoTechnologyCommand::decodeNetworkTechnology(int rawTech) {
    const int fallback = KVDecodeTechnologyCommand::decodeNetworkTechnology(rawTech);
    const auto command = pn::makeVendorCommand(QStringLiteral("AT+ZPAS?"));
    if (!runCommand(command)) return fallback;
    return pn::answers::vexoTechnologyOfAnswer(pn::answerOf(*command)).value_or(fallback);
}
