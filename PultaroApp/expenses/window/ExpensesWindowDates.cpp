/*
 * Writes dates and durations in the form a region expects and builds the period's summary line.
 * buildSumaryString takes the start date from the billing calendar, formats it in the given style
 * and puts it, outside gb together with a day count, into a localised sentence. The functions keep
 * no state.
 */
#include "PultaroApp/expenses/window/ExpensesWindowDates.h"

#include <cmath>

#include "PultaroApp/expenses/ExpenseCalendar.h"
#include "PultaroApp/expenses/TrafficScaling.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"

namespace expenses {

namespace {
QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }
}  // namespace

// Spain and the latam flag are tested first, so they win when isDE is set too.
DateStyle dateStyleFor(const QString& subzone, bool isLATAM, bool isDE) {
    if (subzone == QLatin1String("es") || isLATAM) return DateStyle::DayFirstDash;
    if (isDE) return DateStyle::DayFirstDot;
    return DateStyle::MonthFirstDash;
}

QString getIntFromMonth(int month) { return month > 9 ? QString::number(month) : QStringLiteral("0%1").arg(month); }

QString theliteralday(const QString& day, const QString& firstLanguage) {
    if (firstLanguage.toLower() != QLatin1String("gb")) return day;
    bool ok = false;
    const int number = day.toInt(&ok);
    return ok ? ordinalDay(number) : day;
}

QString stringFromTimeInterval(double seconds) {
    const double magnitude = std::fabs(seconds);
    // Infinity and NaN become 0, since converting them to an integer is undefined. Fractions are
    // dropped and hours never wrap: -59.9 gives 0:00:59, 360000 gives 100:00:00.
    const long long whole = std::isfinite(magnitude) ? static_cast<long long>(magnitude) : 0;
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600)
        .arg(whole % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString buildSumaryString(const SummaryInputs& in) {
    if (in.subzone.isEmpty()) return {};
    const QDate begin =
        periodStartSinceInstallation(in.today, billingDayFromText(in.billingDay), in.installDate);
    const qint64 elapsed = begin.daysTo(in.today);
    // A period that began today would count 0 days and is shown as 1. From 20 December to 5
    // January is 16.
    const int days = elapsed == 0 ? 1 : static_cast<int>(elapsed);
    const QString dayText = twoDigits(begin.day());
    const QString month = getIntFromMonth(begin.month());
    const QString yearText = QString::number(begin.year());
    QString start;
    switch (in.style) {
        case DateStyle::DayFirstDash: start = dayText + '-' + month + '-' + yearText; break;
        case DateStyle::DayFirstDot: start = dayText + '.' + month + '.' + yearText; break;
        case DateStyle::MonthFirstDash: start = month + '-' + dayText + '-' + yearText; break;
    }
    auto localize = [&in](const char* key) {
        return in.localize ? in.localize(QString::fromLatin1(key)) : QString::fromLatin1(key);
    };
    // This format receives only the date, so the day count and its singular form play no part.
    if (in.subzone == QLatin1String("gb"))
        return pn::fillLocalizedFormat(localize("expenses.summarystring.text.format.gb"), {start});
    const char* key = days == 1 ? "expenses.summarystring.text.format.1day" : "expenses.summarystring.text.format";
    return pn::fillLocalizedFormat(localize(key), {QString::number(days), start});
}

}  // namespace expenses
