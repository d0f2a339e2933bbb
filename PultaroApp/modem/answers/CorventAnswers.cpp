/*
 * Translates between the program's technology selection codes and the modem's $NWRAT modes, and
 * reads the technology in use from a $CNTI answer. Commands are only built here and answers only
 * parsed; sending is left to the caller. The parsers check the field count and the numbers first
 * and return nothing when they do not fit, so a malformed answer is never turned into a default.
 */
#include "PultaroApp/modem/answers/CorventAnswers.h"

#include <algorithm>
#include <iterator>

#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "PultaroApp/modem/answers/AnswerLines.h"
#include "PultaroApp/modem/answers/VendorAnswerLines.h"

namespace pn::answers {

QString corventSelectionCommand(int selection) {
    int mode = 0;
    switch (selection) {
        case 1:
        case 2: mode = 2; break;
        case 3:
        case 4: mode = 1; break;
        default: break;
    }
    return QStringLiteral("AT$NWRAT=%1,2").arg(mode);
}

std::optional<int> parseCorventRat(const QString& response) {
    const auto value = firstValueAfterPrefix(response, u"$NWRAT");
    if (!value) return std::nullopt;
    const QList<QStringView> fields = splitFields(*value);
    if (fields.size() < 3) return std::nullopt;
    const auto mode = boundedNumber(fields[0], 0, 99);
    // The last two numbers are checked only to prove the line's shape; the mode alone is returned.
    if (!mode || !boundedNumber(fields[1], 0, 99) || !boundedNumber(fields[2], 0, 99)) return std::nullopt;
    return mode;
}

// Not the full inverse of corventSelectionCommand: codes 2 and 4 are sent as modes 2 and 1, which
// read back as 1 and 3.
std::optional<int> corventSelectionOfRat(int mode) {
    switch (mode) {
        case 2: return 1;
        case 1: return 3;
        case 0: return 0;
        default: return std::nullopt;
    }
}

std::optional<int> corventTechnologyOfAnswer(const QString& response) {
    const auto value = firstValueAfterPrefix(response, u"$CNTI");
    if (!value) return std::nullopt;
    const QList<QStringView> fields = splitFields(*value);
    if (fields.size() < 2 || !boundedNumber(fields[0], 0, 99)) return std::nullopt;
    const QStringView name = fields[1];
    static const QLatin1String kNames[] = {
        QLatin1String("EDGE"),  QLatin1String("GPRS"),  QLatin1String("UMTS"),  QLatin1String("HSDPA"),
        QLatin1String("HSUPA"), QLatin1String("HSPA"),  QLatin1String("HSPA+"), QLatin1String("HSPA+DC"),
    };
    // Whole names are matched first, so the substring tests below see known names only and the
    // last return can mean nothing but GPRS.
    if (std::none_of(std::begin(kNames), std::end(kNames), [&](QLatin1String known) { return name == known; }))
        return std::nullopt;
    // In this order: the first test takes every HSPA variant.
    if (name.contains(u"HSPA")) return kTechnologyHSPA;
    if (name.contains(u"HSUPA")) return kTechnologyHSUPA;
    if (name.contains(u"HSDPA")) return kTechnologyHSDPA;
    if (name.contains(u"UMTS")) return kTechnologyUMTS;
    if (name.contains(u"EDGE")) return kTechnologyEDGE;
    return kTechnologyGPRS;
}

}  // namespace pn::answers
