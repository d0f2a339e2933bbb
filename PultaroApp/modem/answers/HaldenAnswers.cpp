/*
 * Builds the commands that set technology preference and service domain, and reads the modem's
 * answers back into the program's selection and technology codes. Preference has two forms: an
 * extended command that takes the acquisition order as text and covers LTE, and a classic one that
 * takes a mode and an order number. The parsers count the fields before they use them, and give
 * nothing for an answer that does not fit. No state is kept, so the caller chooses the form that
 * its modem understands.
 */
#include "PultaroApp/modem/answers/HaldenAnswers.h"

#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "PultaroApp/modem/answers/AnswerLines.h"
#include "PultaroApp/modem/answers/VendorAnswerLines.h"

namespace pn::answers {

namespace {

constexpr int kHighestSubMode = 999;

bool isNumberOrEmpty(QStringView field) { return field.isEmpty() || boundedNumber(field, 0, kHighestSubMode); }

bool isQuoted(QStringView field) { return field.size() >= 2 && field.startsWith(u'"') && field.endsWith(u'"'); }

}  // namespace

QString haldenAcquisitionOrder(int selection) {
    switch (selection) {
        case 1: return HALDEN_TECH_UMTS;
        case 2: return HALDEN_TECH_UMTS + HALDEN_TECH_LTE + HALDEN_TECH_GPRS;
        case 3: return HALDEN_TECH_GPRS;
        case 4: return HALDEN_TECH_GPRS + HALDEN_TECH_UMTS + HALDEN_TECH_LTE;
        case 5: return HALDEN_TECH_LTE;
        case 6: return HALDEN_TECH_LTE + HALDEN_TECH_UMTS + HALDEN_TECH_GPRS;
        default: return HALDEN_TECH_AUTO;
    }
}

// The two-string arg() fills %1 and %2 in one pass; each later call fills the lowest placeholder
// left, so the calls must stay in this order. Code 6 gives
// AT^SYSCFGEX="030201",3FFFFFFF,2,4,7FFFFFFFFFFFFFFF,,.
QString haldenExtendedSelectionCommand(int selection) {
    return QStringLiteral("AT^SYSCFGEX=\"%1\",%2,%3,%4,%5,,")
        .arg(haldenAcquisitionOrder(selection), HALDEN_BAND_ANY)
        .arg(2)
        .arg(4)
        .arg(HALDEN_LTE_BAND_ANY);
}

QString haldenClassicSelectionCommand(int selection) {
    int mode = 2;
    int order = 0;
    switch (selection) {
        case 1: mode = 14; break;
        case 2: order = 2; break;
        case 3: mode = 13; break;
        case 4: order = 1; break;
        // Codes 5 and 6 land here too: this form has no LTE choice, so they ask for automatic.
        default: break;
    }
    return QStringLiteral("AT^SYSCFG=%1,%2,%3,2,4").arg(mode).arg(order).arg(HALDEN_BAND_ANY);
}

std::optional<HaldenSystemConfig> parseHaldenSystemConfig(const QString& response) {
    const auto value = firstValueAfterPrefix(response, u"^SYSCFG");
    if (!value) return std::nullopt;
    const QList<QStringView> fields = splitFields(*value);
    if (fields.size() < 5) return std::nullopt;
    const auto mode = boundedNumber(fields[0], 0, 99);
    const auto order = boundedNumber(fields[1], 0, 99);
    if (!mode || !order) return std::nullopt;
    return HaldenSystemConfig{*mode, *order};
}

std::optional<int> haldenSelectionOfAnswer(const QString& response) {
    const auto config = parseHaldenSystemConfig(response);
    if (!config) return std::nullopt;
    // The mode decides before the order: mode 14 with order 2 is code 1, not 2.
    if (config->mode == 14) return 1;
    if (config->mode == 13) return 3;
    switch (config->order) {
        case 0: return 0;
        case 2: return 2;
        case 1: return 4;
        default: return std::nullopt;
    }
}

// The codes start at 1 and the modem's values at 0, so 3 is sent as 2. Mode 2 and order 0 go
// along, which replaces a preference set by the classic command.
std::optional<QString> haldenDomainCommand(int domain) {
    if (domain < 1 || domain > 3) return std::nullopt;
    return QStringLiteral("at^syscfg=2,0,%1,2,%2").arg(HALDEN_BAND_ANY).arg(domain - 1);
}

std::optional<int> haldenTechnologyOfSysInfoEx(const QString& response) {
    const auto value = firstValueAfterPrefix(response, u"^SYSINFOEX");
    if (!value) return std::nullopt;
    const QList<QStringView> fields = splitFields(*value);
    // The quoted names on either side show that field 7 is the sub-mode.
    if (fields.size() < 9 || !isQuoted(fields[6]) || !isQuoted(fields[8])) return std::nullopt;
    for (int i = 0; i < 6; ++i)
        if (!isNumberOrEmpty(fields[i])) return std::nullopt;
    // A sub-mode that is empty or no number becomes -1, which no case matches, and so gives none.
    switch (boundedNumber(fields[7], 0, kHighestSubMode).value_or(-1)) {
        case 2: return kTechnologyGPRS;
        case 3: return kTechnologyEDGE;
        case 41: return kTechnologyUMTS;
        case 42:
        case 62: return kTechnologyHSDPA;
        case 43:
        case 63: return kTechnologyHSUPA;
        case 44:
        case 64: return kTechnologyHSPA;
        case 45:
        case 65: return kTechnologyHSPAPlus;
        case 46: return kTechnologyDCHSPAPlus;
        case 101: return kTechnologyLTE;
        default: return std::nullopt;
    }
}

std::optional<int> haldenTechnologyOfSysInfo(const QString& response) {
    const auto value = firstValueAfterPrefix(response, u"^SYSINFO");
    if (!value) return std::nullopt;
    const QList<QStringView> fields = splitFields(*value);
    if (fields.size() < 7) return std::nullopt;
    for (int i = 0; i < 6; ++i)
        if (!isNumberOrEmpty(fields[i])) return std::nullopt;
    // These numbers are not those of the extended answer: UMTS is 4 here and 41 there, so the two
    // tables cannot be merged.
    switch (boundedNumber(fields[6], 0, kHighestSubMode).value_or(-1)) {
        case 2: return kTechnologyGPRS;
        case 3: return kTechnologyEDGE;
        case 4: return kTechnologyUMTS;
        case 5: return kTechnologyHSDPA;
        case 6: return kTechnologyHSUPA;
        case 7: return kTechnologyHSPA;
        case 9:
        case 17:
        case 18: return kTechnologyHSPAPlus;
        default: return std::nullopt;
    }
}

}  // namespace pn::answers
