/*
 * Writes the label for an amount in megabytes and turns a typed limit into a number, or into
 * nothing when it does not qualify.
 */
#include "PultaroApp/expenses/ui/AlertLimitTexts.h"

#include "PultaroApp/foundation/strings/TrafficText.h"

namespace alerts {

QString amountLabel(double megabytes) {
    return QStringLiteral("(%1 %2)").arg(pn::megabytesFigure(megabytes),
                                         pn::trafficUnitName(pn::TrafficUnit::Megabytes));
}

std::optional<int> parseTypedLimit(const QString& text, int lowest) {
    // Five digits are at most 99999, so toInt cannot overflow. Leading zeros count towards the
    // length: "00500" gives 500, "000500" is refused.
    if (text.isEmpty() || text.size() > 5) return std::nullopt;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    }
    const int value = text.toInt();
    if (value < lowest || value > kLargestTypedLimit) return std::nullopt;
    return value;
}

}  // namespace alerts
