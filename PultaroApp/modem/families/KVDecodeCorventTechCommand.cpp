/*
 * Asks the modem for its technology with "AT$CNTI=0" and returns the base decoding when the
 * command fails or its answer maps to no technology.
 */
#include "PultaroApp/modem/families/KVDecodeCorventTechCommand.h"

#include "PultaroApp/modem/commands/VendorCommand.h"
#include "PultaroApp/modem/answers/CorventAnswers.h"

int KVDecodeCorventTechCommand::decodeNetworkTechnology(int rawTech) {
    const int fallback = KVDecodeTechnologyCommand::decodeNetworkTechnology(rawTech);
    const auto command = pn::makeVendorCommand(QStringLiteral("AT$CNTI=0"));
    if (!runCommand(command)) return fallback;
    return pn::answers::corventTechnologyOfAnswer(pn::answerOf(*command)).value_or(fallback);
}
