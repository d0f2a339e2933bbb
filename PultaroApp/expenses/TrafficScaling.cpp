#include "PultaroApp/expenses/TrafficScaling.h"

namespace expenses {

QString ordinalDay(int day) {
    if (day == 1 || day == 21 || day == 31) return QStringLiteral("%1st").arg(day);
    if (day == 2 || day == 22) return QStringLiteral("%1nd").arg(day);
    if (day == 3 || day == 23) return QStringLiteral("%1rd").arg(day);
    return QStringLiteral("%1th").arg(day);
}

QString speedText(double speed) {
    if (speed > 1023) return QString::asprintf(" (%0.1f Mbits/s)", speed / 1024);
    return QString::asprintf(" (%0.1f Kbits/s)", speed);
}

}  // namespace expenses
