/*
 * Converts between the application's codes and the mode, order and domain numbers of "+SYSSEL",
 * and reads the technology name from "+SSND". One selection code corresponds to a pair of mode and
 * order, so averonModeAndOrder and averonSelectionOf hold the same table in both directions and
 * must change together.
 */
#include "PultaroApp/modem/answers/AveronAnswers.h"

#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "PultaroApp/modem/answers/AnswerLines.h"
#include "PultaroApp/modem/answers/VendorAnswerLines.h"

namespace pn::answers {

std::optional<AveronSystemSelection> parseAveronSystemSelection(const QString& response) {
    const auto value = firstValueAfterPrefix(response, u"+SYSSEL");
    if (!value) return std::nullopt;
    const QList<QStringView> fields = splitFields(*value);
    // Fields after the fourth are ignored, but fewer than four refuse the answer.
    if (fields.size() < 4) return std::nullopt;
    std::optional<int> numbers[4];
    for (int i = 0; i < 4; ++i) {
        // One empty, non-numeric or out-of-range field refuses the whole answer, so the
        // dereferences below always find a number.
        if (!(numbers[i] = boundedNumber(fields[i], 0, 99))) return std::nullopt;
    }
    return AveronSystemSelection{*numbers[0], *numbers[1], *numbers[2], *numbers[3]};
}

QString averonSelectionCommand(int mode, int order, int domain) {
    // The first field is left empty: mode 2, order 0 and domain 1 give "AT+SYSSEL=,2,0,1".
    return QStringLiteral("AT+SYSSEL=,%1,%2,%3").arg(mode).arg(order).arg(domain);
}

std::optional<std::pair<int, int>> averonModeAndOrder(int selection) {
    switch (selection) {
        case 0: return std::pair{0, 0};
        case 1: return std::pair{2, 0};
        case 2: return std::pair{0, 1};
        case 3: return std::pair{1, 0};
        case 4: return std::pair{0, 2};
        default: return std::nullopt;
    }
}

std::optional<int> averonSelectionOf(int mode, int order) {
    // The order counts only in mode 0: mode 2 with order 1 still gives selection 1, while mode 0
    // with order 1 gives 2.
    if (mode == 2) return 1;
    if (mode == 1) return 3;
    if (mode != 0) return std::nullopt;
    switch (order) {
        case 0: return 0;
        case 1: return 2;
        case 2: return 4;
        default: return std::nullopt;
    }
}

int averonDomainOf(int domain, int current) {
    switch (domain) {
        case 3: return 0;
        case 2: return 2;
        case 1: return 1;
        // An unknown code keeps the domain the caller passed as current.
        default: return current;
    }
}

std::optional<int> averonTechnologyOfAnswer(const QString& response) {
    const auto value = firstValueAfterPrefix(response, u"+SSND");
    if (!value) return std::nullopt;
    const QStringView name = *value;
    // Names are compared whole and with their case, so "HSPA+" is not taken for "HSPA", and "hspa"
    // gives none.
    if (name == u"GPRS") return kTechnologyGPRS;
    if (name == u"EDGE") return kTechnologyEDGE;
    if (name == u"UMTS") return kTechnologyUMTS;
    if (name == u"HSDPA") return kTechnologyHSDPA;
    if (name == u"HSUPA") return kTechnologyHSUPA;
    if (name == u"HSPA") return kTechnologyHSPA;
    if (name == u"HSPA+") return kTechnologyHSPAPlus;
    return std::nullopt;
}

}  // namespace pn::answers
