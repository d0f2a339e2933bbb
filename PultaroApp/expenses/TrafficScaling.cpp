/*
 * Builds two short display texts, an English day ordinal and a speed in parentheses, and leaves
 * the speed's figure and unit to pn::speedText.
 */
#include "PultaroApp/expenses/TrafficScaling.h"

#include "PultaroApp/foundation/strings/TrafficText.h"

namespace expenses {

QString ordinalDay(int day) {
    // The teens need no case of their own: 11, 12 and 13 match none of these tests and fall
    // through to "th".
    if (day == 1 || day == 21 || day == 31) return QStringLiteral("%1st").arg(day);
    if (day == 2 || day == 22) return QStringLiteral("%1nd").arg(day);
    if (day == 3 || day == 23) return QStringLiteral("%1rd").arg(day);
    return QStringLiteral("%1th").arg(day);
}

QString speedText(double kilobits) {
    return QStringLiteral(" (%1)").arg(pn::speedText(kilobits, pn::ZeroSpeed::WithDecimal));
}

}  // namespace expenses
