#pragma once
// Billing periods on the real calendar. A period begins on the billing day of
// a month and ends before the billing day of the next; in a month shorter than
// the billing day the period begins on the month's last day (day 31 begins
// on 28 or 29 February, on 30 April). Periods are whole local days.

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace expenses {

// Milliseconds since 1970, UTC: how the store keeps instants.
using Millis = std::int64_t;

// A billing day from its text ("1".."31", a leading zero allowed); nothing
// usable (empty, not a number, out of range) gives 1.
int billingDayFromText(const QString& text);

// The billing day `day` of that month, clamped to the month's length.
QDate billingDateInMonth(int year, int month, int day);

// The first day of the period that holds `date`.
QDate periodStart(const QDate& date, int billingDay);
// The first day of the period after the one that begins on `start`.
QDate nextPeriodStart(const QDate& start, int billingDay);
// `months` periods after (or before, when negative) the one beginning on `start`.
QDate periodStartShifted(const QDate& start, int billingDay, int months);
// The first day the period that holds `date` counts from: its start, or the
// installation day when the application was installed after the period began.
QDate periodStartSinceInstallation(const QDate& date, int billingDay, const std::optional<QDate>& installed);

// Local midnight at the start of `date`, as milliseconds since 1970.
Millis localMidnight(const QDate& date);
// The local calendar date of an instant.
QDate localDate(Millis instant);

// The period that holds `today`, as instants [begin, end).
struct PeriodBounds {
    Millis begin = 0;
    Millis end = 0;
    bool contains(Millis instant) const { return instant >= begin && instant < end; }
};
PeriodBounds currentPeriod(const QDate& today, int billingDay);

// The history slot of a period start: "2011/04".
QString slotKey(const QDate& periodBegin);


}  // namespace expenses
