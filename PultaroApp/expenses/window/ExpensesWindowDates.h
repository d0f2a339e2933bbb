#pragma once
// The date texts of the expenses window: the line that tells since when the
// billing period runs, the month and day texts it is made of, the renewal
// date one month on, the history month of a date and the session duration.
// Pure functions over the dates they are given, so they are tested on any
// day.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace expenses {

// How a region writes a date: "25-12-09" (Spain and the latam zone),
// "25.12.09" (DE) or "12-25-09" (everyone else).
enum class DateStyle { DayFirstDash, DayFirstDot, MonthFirstDash };
DateStyle dateStyleFor(const QString& subzone, bool isLATAM, bool isDE);

// "09" for 9, "10" for 10.
QString getIntFromMonth(int month);
// The month before, two digits: "12" for 1, "09" for 10.
QString minusoneMonth(int month);
// 31, 30 or 28 (no leap years); 30 for anything above 12.
int daysofmonth(int month);
// "1st", "2nd", "21st", "31st" when the user's first language is "gb";
// otherwise (or for a text that is no number) the day text unchanged.
QString theliteralday(const QString& day, const QString& firstLanguage);

// The date whose history month holds `date`: the date itself on or after
// the billing day, else the same day of the month before at 10:00 UTC (a
// January date gives December of the year before; a day the earlier month
// lacks is that month's last day).
QDateTime historicDate(const QString& billingDay, const QDateTime& date);

// Whether the running billing period began after the installation.
bool mustUseBillingday(const QString& billingDay, const QDate& installDate, const QDate& today);

// The date text one month on, in the region's form; a text shorter than two
// characters gives the empty text.
QString addonemonth(const QString& text, DateStyle style);

// "1:02:05" for 3725 seconds; the sign is dropped.
QString stringFromTimeInterval(double seconds);

// What the summary line is made of.
struct SummaryInputs {
    QString billingDay;  // "1".."31"
    QString subzone;     // lower case; empty: no summary
    DateStyle style = DateStyle::MonthFirstDash;
    QDate today;
    // The installed application's modification date, when it is known.
    std::optional<QDate> installDate;
    std::function<QString(const QString&)> localize;
};
// "(16 days - from 20-12-2010 until today)" or so, from the localised formats.
QString buildSumaryString(const SummaryInputs& in);

}  // namespace expenses
