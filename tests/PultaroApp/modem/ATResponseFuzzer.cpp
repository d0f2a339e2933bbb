// Any bytes as a modem's answer: testing it for the end of an answer, judging
// it and taking the captures of the command catalogue's parsing patterns
// must neither crash nor hang.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PultaroApp/modem/commands/ATPatternCache.h"
#include "PultaroApp/modem/commands/ATResponse.h"
#include "PultaroApp/modem/commands/KVATCommandBasicCommands.h"
#include "platform/pattern/PatternFunctions.h"

namespace {

// The catalogue's commands that take captures out of their answers.
std::vector<QString> catalogueParsingPatterns() {
    return {KVATCommandBasicCommands::sendUpdateCurrentZone()->responseParsingRegex()};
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
