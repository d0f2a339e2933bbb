/*
 * Translates between the application's selection, domain and technology codes and the digits this
 * modem family uses. The three parse functions work alike: find the value behind a name, then read
 * its leading digit. The selection tables in atiSelectionCommand and atiSelectionOfAnswer are
 * inverses and must change together, or a mode read back would differ from the one set.
 */
#include "PultaroApp/modem/answers/AtiAnswers.h"

#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "PultaroApp/modem/answers/VendorAnswerLines.h"

namespace pn::answers {

QString atiSelectionCommand(int selection) {
    int value = 0;
    switch (selection) {
        case 1: value = 3; break;
        case 2: value = 4; break;
        case 3: value = 1; break;
        case 4: value = 2; break;
        default: break;
    }
    return QStringLiteral("AT$URRAT = %1").arg(value);
}

std::optional<int> parseAtiRat(const QString& response) {
    const auto value = firstValueAfterPrefix(response, u"$URRAT");
    return value ? leadingDigit(*value) : std::nullopt;
}

std::optional<int> atiSelectionOfAnswer(const QString& response) {
    // Selection 2 is sent as 4, and an answer of 4 gives 2 again. A missing digit becomes -1,
    // which matches no case and ends as none, like an unknown digit.
    switch (parseAtiRat(response).value_or(-1)) {
        case 0: return 0;
        case 3: return 1;
        case 4: return 2;
        case 1: return 3;
        case 2: return 4;
        default: return std::nullopt;
    }
}

QString atiDomainCommand(int domain) {
    const int value = domain == 1 ? 0 : domain == 2 ? 1 : 2;
    return QStringLiteral("AT$URDOMAIN = %1").arg(value);
}

std::optional<int> parseAtiAttachedRat(const QString& response) {
    const auto value = firstValueAfterPrefix(response, u"$URRATATT");
    return value ? leadingDigit(*value) : std::nullopt;
}

std::optional<int> parseAtiHighSpeed(const QString& response) {
    const auto value = firstValueAfterPrefix(response, u"$URHSPA");
    return value ? leadingDigit(*value) : std::nullopt;
}

std::optional<int> atiTechnologyOfAttachedRat(std::optional<int> attachedRat) {
    if (attachedRat == 3) return kTechnologyEDGE;
    // None leaves the decision to the caller, whereas atiTechnologyOfHighSpeed gives a technology
    // for any input.
    return std::nullopt;
}

int atiTechnologyOfHighSpeed(std::optional<int> highSpeed) {
    switch (highSpeed.value_or(-1)) {
        case 1: return kTechnologyHSDPA;
        case 2:
        case 3: return kTechnologyHSPA;
        default: return kTechnologyUMTS;
    }
}

}  // namespace pn::answers
