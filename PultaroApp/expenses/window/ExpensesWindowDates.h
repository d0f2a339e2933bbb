#pragma once
// The date texts of the expenses window: the line that tells since when the
// billing period runs, the month and day texts it is made of, and the session
// duration. The dates themselves come from the billing calendar
// (ExpenseCalendar.h). Pure functions over the dates they are given, so they
// are tested on any day.

#include <QDate>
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
// "1st", "2nd", "21st", "31st" when the user's first language is "gb";
// otherwise (or for a text that is no number) the day text unchanged.
QString theliteralday(const QString& day, const QString& firstLanguage);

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
// "(16 days - from 20-12-2010 until today)" or so, from the localised formats:
// the days since the billing period began, or since the installation when
// that came later.
QString buildSumaryString(const SummaryInputs& in);

}  // namespace expenses
