// Any bytes as a modem's answer: testing it for the end of an answer, judging
// it and taking the captures of every parsing pattern of the command
// catalogue must neither crash nor hang.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PultaroApp/modem/commands/ATPatternCache.h"
#include "PultaroApp/modem/commands/ATResponse.h"
#include "PultaroApp/modem/commands/KVATCommandBasicCommands.h"
#include "platform/pattern/PatternFunctions.h"

namespace {

std::vector<QString> catalogueParsingPatterns() {
    using C = KVATCommandBasicCommands;
    std::vector<std::shared_ptr<KVATCommand>> commands = {
        C::updatePinStatusCommand(),         C::updatePinEnabledStatusCommand(),
        C::sendUpdateRadioStatusCommand(),   C::sendGetDeviceModelCommand(),
        C::sendGetDeviceVendorCommand(),     C::sendGetDeviceFirmwareCommand(),
        C::sendGetDeviceIMEICommand(),       C::sendReadSimFile_Select("00"),
        C::sendUSSDCommandWithCode("*100#"), C::searchCarriers(),
        C::sendUpdateCurrentZone(),          C::readDAXContractInfo(),
        C::sendMultiZoneEnabledSim(),        C::sendGetUICCNumber(),
        C::sendGetPhonebookContacts(),       C::sendPrepayPostpayCR(),
        C::readPDUSCommand()->commands()[1],
    };
    std::vector<QString> patterns;
    for (const auto& command : commands) patterns.push_back(command->responseParsingRegex());
    return patterns;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<QString> patterns = catalogueParsingPatterns();
    // A port reads bytes as Latin-1; nothing is lost or refused on the way.
    const QString answer =
        QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    platform::matchesPattern(answer, pn::ATCachedPattern(KVATCommand::kBasicATTerminatorRegex));
    pn::ATIsSuccessfulResponse(answer);
    pn::ATIsSimBusyResponse(answer);
    for (const QString& pattern : patterns) {
        pn::ATExtractAllMatches(pattern, answer, true);
        pn::ATExtractAllMatches(pattern, answer, false);
    }
    return 0;
}
