// Any bytes as a modem's answer to the SIM services' commands: every parser
// of those answers, and the decodings behind them, must neither crash nor
// hang, and must keep within their bounds.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "PultaroApp/modem/answers/CharacterSet.h"
#include "PultaroApp/modem/answers/HomeZoneAnswer.h"
#include "PultaroApp/modem/answers/MessageListAnswer.h"
#include "PultaroApp/modem/answers/MsisdnRecord.h"
#include "PultaroApp/modem/answers/OperatorListAnswer.h"
#include "PultaroApp/modem/answers/PhonebookAnswer.h"
#include "PultaroApp/modem/answers/SimAccessAnswer.h"
#include "PultaroApp/modem/answers/UssdAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pn::answers;
    // Kept beside the decoded answer because parseMsisdnRecord takes raw bytes, while the other
    // parsers here take text.
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // A port reads bytes as Latin-1.
    const QString answer = QString::fromLatin1(bytes);

    // The same answer is read under all three character sets, since nothing here ties an input to
    // one of them.
    for (CharacterSet charset : {CharacterSet::Text, CharacterSet::Gsm, CharacterSet::Ucs2}) {
        const auto operators = parseOperatorList(answer, charset);
        // A trap ends the process, which the fuzzer reports as a crash with its input.
        if (operators && operators->size() > kMaxOperators) __builtin_trap();
        // An answer that was not read gives an empty list here and skips the checks.
        for (const auto& entry : operators.value_or(QList<OperatorListEntry>{})) {
            if (entry.longName.size() > 64 || entry.shortName.size() > 64 || entry.shownName().isEmpty())
                __builtin_trap();
        }
        parsePhonebookEntries(answer, charset);
    }
    parseCharacterSet(answer);
    if (const auto ussd = parseUssdResponse(answer); ussd && ussd->text) {
        // The decoder gets the same text with three dcs values and both settings of the flag, six
        // runs for each text that was read.
        for (int dcs : {15, 0x44, 72}) {
            decodeUssdText(*ussd->text, dcs, false);
            decodeUssdText(*ussd->text, dcs, true);
        }
    }
    ussdRequestRefused(answer);
    // The result does not matter; isEmpty is called only to run it on whatever range was accepted.
    if (const auto range = parsePhonebookRange(answer)) static_cast<void>(range->isEmpty());
    if (parseMessageList(answer).size() > kMaxListedMessages) __builtin_trap();
    parseGenericSimAccess(answer);
    parseSimAccess(answer);
    parseMsisdnRecord(bytes);
    decodeMultiZoneSupport(answer);
    currentZoneFromRecord(answer, QStringLiteral("01"));
    return 0;
}
