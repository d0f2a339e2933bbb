/*
 * Works out billing periods as calendar dates and turns them into instants only at the end,
 * through the system's time zone. Every period start goes through billingDateInMonth, so short
 * months are clamped alike.
 */
#include "PultaroApp/expenses/ExpenseCalendar.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>

#include "PultaroApp/foundation/time/SystemTimeZone.h"

namespace expenses {

int billingDayFromText(const QString& text) {
    bool ok = false;
    const int day = text.trimmed().toInt(&ok);
    if (!ok || day < 1 || day > 31) return 1;
    return day;
}

QDate billingDateInMonth(int year, int month, int day) {
    const QDate first(year, month, 1);
    return QDate(year, month, std::clamp(day, 1, first.daysInMonth()));
}

QDate periodStart(const QDate& date, int billingDay) {
    const QDate thisMonth = billingDateInMonth(date.year(), date.month(), billingDay);
    // With billing day 31, 15 March 2011 lies before 31 March, so its period began on 28 February.
    if (date >= thisMonth) return thisMonth;
    const QDate previous = date.addMonths(-1);
    return billingDateInMonth(previous.year(), previous.month(), billingDay);
}

QDate nextPeriodStart(const QDate& start, int billingDay) { return periodStartShifted(start, billingDay, 1); }

QDate periodStartShifted(const QDate& start, int billingDay, int months) {
    // Shift the first of the month, so that a clamped day never drifts.
    const QDate month = QDate(start.year(), start.month(), 1).addMonths(months);
    // The original billing day is applied again: from 28 February, day 31 and one month give 31
    // March.
    return billingDateInMonth(month.year(), month.month(), billingDay);
}

QDate periodStartSinceInstallation(const QDate& date, int billingDay, const std::optional<QDate>& installed) {
    const QDate start = periodStart(date, billingDay);
    // An installation on the period's first day changes nothing, and one after `date` is ignored.
    if (installed && installed->isValid() && *installed > start && *installed <= date) return *installed;
    return start;
}

// The system's zone as read once (a connect's billing figures convert about
// twenty days and instants, and the C library looks at the zone file at each).
Millis localMidnight(const QDate& date) {
    const QTimeZone zone = pn::SystemTimeZone::shared().zone();
    // Where a clock change skips midnight, startOfDay gives the day's first valid time.
    return (zone.isValid() ? date.startOfDay(zone) : date.startOfDay()).toMSecsSinceEpoch();
}

QDate localDate(Millis instant) {
    return pn::SystemTimeZone::shared().toSystemZone(QDateTime::fromMSecsSinceEpoch(instant, QTimeZone::utc())).date();
}

PeriodBounds currentPeriod(const QDate& today, int billingDay) {
    const QDate begin = periodStart(today, billingDay);
    // The end is the next period's midnight, not a fixed number of hours, so clock changes within
    // the period are counted.
    return {localMidnight(begin), localMidnight(nextPeriodStart(begin, billingDay))};
}

QString slotKey(const QDate& periodBegin) {
    return QStringLiteral("%1/%2").arg(periodBegin.year()).arg(periodBegin.month(), 2, 10, QLatin1Char('0'));
}


}  // namespace expenses
