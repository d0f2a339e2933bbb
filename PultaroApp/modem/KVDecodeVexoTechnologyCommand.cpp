/*
 * Asks the modem for the technology in use with a command of its own, and ignores the raw number
 * that the base class passes in.
 */
#include "PultaroApp/modem/KVDecodeVexoTechnologyCommand.h"

#include "PultaroApp/modem/VendorCommand.h"
#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "PultaroApp/modem/answers/VexoAnswers.h"

int KVDecodeVexoTechnologyCommand::decodeNetworkTechnology(int) {
    const auto command = pn::makeVendorCommand(QStringLiteral("AT+ZPAS?"));
    if (!runCommand(command)) return pn::kTechnologyUnknown;
    return pn::answers::vexoTechnologyOfAnswer(pn::answerOf(*command)).value_or(pn::kTechnologyUnknown);
}
