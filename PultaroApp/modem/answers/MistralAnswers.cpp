/*
 * Turns technology selection codes into a modem command and reads the modem's replies back into
 * such codes or into technology constants. The command builder and the selection parser hold
 * inverse tables, so a change to one needs the same change in the other. Both parsers give none
 * for a reply they can't place.
 */
#include "PultaroApp/modem/answers/MistralAnswers.h"

#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "PultaroApp/modem/answers/AnswerLines.h"
#include "PultaroApp/modem/answers/VendorAnswerLines.h"

namespace pn::answers {

QString mistralSelectionCommand(int selection) {
    int value = 0;
    switch (selection) {
        case 1: value = 1; break;
        case 2: value = 3; break;
        case 3: value = 2; break;
        case 4: value = 4; break;
        default: break;
    }
    // The literal 0 pads the value to two digits: selection 2 gives value 3 and "AT!SELRAT=03".
    return QStringLiteral("AT!SELRAT=0%1").arg(value);
}

std::optional<int> mistralSelectionOfAnswer(const QString& response) {
    const auto value = firstValueAfterPrefix(response, u"!SELRAT");
    if (!value) return std::nullopt;
    const QStringView digits = splitFields(*value).first();
    // The size check refuses "2" or "002", which as plain numbers would pass for 02.
    if (digits.size() != 2) return std::nullopt;
    // Unreadable digits become -1 and so end in the default case with the unknown values.
    switch (boundedNumber(digits, 0, 99).value_or(-1)) {
        case 0: return 0;
        case 1: return 1;
        case 2: return 3;
        case 3: return 2;
        case 4: return 4;
        default: return std::nullopt;
    }
}

std::optional<int> mistralTechnologyOfAnswer(const QString& response) {
    const auto value = firstValueAfterPrefix(response, u"*CNTI");
    if (!value) return std::nullopt;
    const QList<QStringView> fields = splitFields(*value);
    if (fields.size() < 2 || fields[0].size() != 1 || !boundedNumber(fields[0], 0, 9)) return std::nullopt;
    const QStringView name = fields[1];
    if (name == u"GSM" || name == u"GPRS") return kTechnologyGPRS;
    if (name == u"EDGE") return kTechnologyEDGE;
    if (name == u"UMTS") return kTechnologyUMTS;
    if (name == u"HSDPA") return kTechnologyHSDPA;
    if (name == u"HSUPA") return kTechnologyHSUPA;
    return std::nullopt;
}

}  // namespace pn::answers
