/*
 * Asks the modem for the technology in use, with one command or two, and keeps the base decoding
 * ready for when neither gives a usable value.
 */
#include "PultaroApp/modem/families/KVDecodeHaldenTechCommand.h"

#include "PultaroApp/modem/commands/VendorCommand.h"
#include "PultaroApp/modem/answers/HaldenAnswers.h"
#include "logcore/LCLogMacros.h"

int KVDecodeHaldenTechCommand::decodeNetworkTechnology(int rawTech) {
    const int fallback = KVDecodeTechnologyCommand::decodeNetworkTechnology(rawTech);
    const auto command = pn::makeVendorCommand(QStringLiteral("AT^SYSINFOEX"));
    // Only a failed command leads to the older query; an answer that can't be mapped takes the
    // base decoding without asking again.
    if (!runCommand(command)) return decodeNetworkTechnology_legacy(rawTech);
    return pn::answers::haldenTechnologyOfSysInfoEx(pn::answerOf(*command)).value_or(fallback);
}

int KVDecodeHaldenTechCommand::decodeNetworkTechnology_legacy(int rawTech) {
    const int fallback = KVDecodeTechnologyCommand::decodeNetworkTechnology(rawTech);
    const auto command = pn::makeVendorCommand(QStringLiteral("AT^SYSINFO"));
    if (!runCommand(command)) return fallback;
    const std::optional<int> technology = pn::answers::haldenTechnologyOfSysInfo(pn::answerOf(*command));
    if (!technology) return fallback;
    LC_LOG_INFO("Extended net tech detectted %d", *technology);
    return *technology;
}
