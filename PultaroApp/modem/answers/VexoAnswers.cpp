/*
 * Maps selection and domain codes to the family's commands, and its answers back to those codes or
 * to technology constants. The selection is spread over two fields, mode and order, so writing and
 * reading must stay mirror images: a code added to vexoSelectionCommand also needs its case in
 * vexoSelectionOfAnswer. Reading is stricter than writing, as an unknown combination gives none
 * instead of automatic.
 */
#include "PultaroApp/modem/answers/VexoAnswers.h"

#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "PultaroApp/modem/answers/AnswerLines.h"
#include "PultaroApp/modem/answers/VendorAnswerLines.h"

namespace pn::answers {

QString vexoSelectionCommand(int selection) {
    int mode = 0;
    int order = 0;
    // At most one of the two values leaves 0: a mode restricts to one technology, an order only
    // prefers one.
    switch (selection) {
        case 1: mode = 2; break;
        case 2: order = 2; break;
        case 3: mode = 1; break;
        case 4: order = 1; break;
        default: break;
    }
    return QStringLiteral("AT+ZSNT=%1,0,%2").arg(mode).arg(order);
}

std::optional<VexoSelection> parseVexoSelection(const QString& response) {
    const auto value = firstValueAfterPrefix(response, u"+ZSNT");
    if (!value) return std::nullopt;
    const QList<QStringView> fields = splitFields(*value);
    if (fields.size() < 3) return std::nullopt;
    std::optional<int> digits[3];
    for (int i = 0; i < 3; ++i) {
        // The size test keeps out longer forms such as "02", which a range check alone might let
        // through. Fields after the third are ignored.
        if (fields[i].size() != 1 || !(digits[i] = boundedNumber(fields[i], 0, 9))) return std::nullopt;
    }
    return VexoSelection{*digits[0], *digits[1], *digits[2]};
}

std::optional<int> vexoSelectionOfAnswer(const QString& response) {
    const auto selection = parseVexoSelection(response);
    if (!selection) return std::nullopt;
    // A nonzero mode decides alone, so 2,0,1 gives 1 whatever the order says. The order counts
    // only in mode 0, and the middle field is not consulted.
    if (selection->cmMode == 2) return 1;
    if (selection->cmMode == 1) return 3;
    if (selection->cmMode != 0) return std::nullopt;
    switch (selection->prefAcq) {
        case 0: return 0;
        case 2: return 2;
        case 1: return 4;
        default: return std::nullopt;
    }
}

std::optional<QString> vexoDomainCommand(int domain) {
    if (domain < 1 || domain > 3) return std::nullopt;
    return QStringLiteral("at+zcsps=%1").arg(domain - 1);
}

std::optional<int> vexoTechnologyOfAnswer(const QString& response) {
    const auto value = firstValueAfterPrefix(response, u"+ZPAS");
    if (!value) return std::nullopt;
    const QStringView field = splitFields(*value).first();
    // The maker always quotes the name.
    if (field.size() < 2 || !field.startsWith(u'"')) return std::nullopt;
    const auto name = unquoted(field);
    if (!name) return std::nullopt;
    // Names must match whole and in the same case, so "HSPA+" is never confused with a shorter
    // name.
    if (*name == u"EDGE") return kTechnologyEDGE;
    if (*name == u"GPRS" || *name == u"GSM") return kTechnologyGPRS;
    if (*name == u"HSDPA") return kTechnologyHSDPA;
    if (*name == u"HSUPA") return kTechnologyHSPA;
    if (*name == u"HSPA+") return kTechnologyHSPAPlus;
    if (*name == u"UMTS") return kTechnologyUMTS;
    return std::nullopt;
}

}  // namespace pn::answers
