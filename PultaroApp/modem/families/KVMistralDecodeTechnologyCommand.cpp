#include "PultaroApp/modem/families/KVMistralDecodeTechnologyCommand.h"

#include "PultaroApp/modem/commands/VendorCommand.h"
#include "PultaroApp/modem/answers/MistralAnswers.h"

int KVMistralDecodeTechnologyCommand::decodeNetworkTechnology(int rawTech) {
    const int fallback = KVDecodeTechnologyCommand::decodeNetworkTechnology(rawTech);
    const auto command = pn::makeVendorCommand(QStringLiteral("AT*CNTI=0"));
    // Whatever the modem answered is read, success or not: an error names no technology.
    runCommand(command);
    return pn::answers::mistralTechnologyOfAnswer(pn::answerOf(*command)).value_or(fallback);
}
