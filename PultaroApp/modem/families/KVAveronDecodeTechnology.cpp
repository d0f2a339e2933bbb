#include "PultaroApp/modem/families/KVAveronDecodeTechnology.h"

#include "PultaroApp/modem/commands/VendorCommand.h"
#include "PultaroApp/modem/answers/AveronAnswers.h"

int KVAveronDecodeTechnology::decodeNetworkTechnology(int rawTech) {
    const int fallback = KVDecodeTechnologyCommand::decodeNetworkTechnology(rawTech);
    const auto command = pn::makeVendorCommand(QStringLiteral("AT+SSND?"));
    // Whatever the modem answered is read, success or not: an error names no technology.
    runCommand(command);
    return pn::answers::averonTechnologyOfAnswer(pn::answerOf(*command)).value_or(fallback);
}
