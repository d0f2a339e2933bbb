#include "PultaroApp/expenses/window/ExpensesWindowDates.h"

#include <QTimeZone>
#include <cmath>

#include "PultaroApp/expenses/ExpenseCalendar.h"
#include "PultaroApp/expenses/TrafficScaling.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"

namespace expenses {

namespace {
QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }
int previousMonth(int month) { return month <= 1 ? 12 : month - 1; }
}  // namespace

DateStyle dateStyleFor(const QString& subzone, bool isLATAM, bool isDE) {
    if (subzone == QLatin1String("es") || isLATAM) return DateStyle::DayFirstDash;
    if (isDE) return DateStyle::DayFirstDot;
    return DateStyle::MonthFirstDash;
}

QString getIntFromMonth(int month) { return month > 9 ? QString::number(month) : QStringLiteral("0%1").arg(month); }

QString minusoneMonth(int month) {
    if (month == 1) return QStringLiteral("12");
    return month < 11 ? QStringLiteral("0%1").arg(month - 1) : QString::number(month - 1);
}

int daysofmonth(int month) {
    switch (month) {
        case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
        case 2: return 28;
        default: return 30;
    }
}

QString theliteralday(const QString& day, const QString& firstLanguage) {
    if (firstLanguage.toLower() != QLatin1String("gb")) return day;
    bool ok = false;
    const int number = day.toInt(&ok);
    return ok ? ordinalDay(number) : day;
}

QDateTime historicDate(const QString& billingDay, const QDateTime& date) {
    const QDate day = date.date();
    if (day.day() >= billingDayFromText(billingDay)) return date;
    // Traffic before the billing day belongs to the period that began the
    // month before; January's is December's of the year before.
    const int month = previousMonth(day.month());
    const int year = day.month() == 1 ? day.year() - 1 : day.year();
    const QDate earlier = billingDateInMonth(year, month, day.day());
    return QDateTime(earlier, QTime(10, 0), QTimeZone::utc());
}

bool mustUseBillingday(const QString& billingDay, const QDate& installDate, const QDate& today) {
    const qint64 since = periodStart(today, billingDayFromText(billingDay)).daysTo(today);
    return since <= installDate.daysTo(today);
}

QString addonemonth(const QString& text, DateStyle style) {
    if (text.size() < 2) return {};
    bool ok = false;
    if (style == DateStyle::MonthFirstDash) {
        const int month = text.left(2).toInt(&ok);
        if (!ok) return text;
        if (month < 12) return twoDigits(month + 1) + text.mid(2);
        return QStringLiteral("01") + text.mid(2, 4) + QString::number(text.mid(6).toInt() + 1);
    }
    const QChar separator = style == DateStyle::DayFirstDot ? QLatin1Char('.') : QLatin1Char('-');
    const int month = text.mid(3, 2).toInt(&ok);
    if (!ok) return text;
    if (month < 12) return text.left(3) + twoDigits(month + 1) + text.mid(5);
    return text.left(2) + separator + QStringLiteral("01") + separator + QString::number(text.mid(6).toInt() + 1);
}

QString stringFromTimeInterval(double seconds) {
    const double magnitude = std::fabs(seconds);
    const long long whole = std::isfinite(magnitude) ? static_cast<long long>(magnitude) : 0;
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600)
        .arg(whole % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString buildSumaryString(const SummaryInputs& in) {
    if (in.subzone.isEmpty()) return {};
    QString day = in.billingDay;
    if (in.installDate && !mustUseBillingday(day, *in.installDate, in.today))
        day = in.installDate->toString(QStringLiteral("dd"));
    // The one billing calendar says where the period began; a billing day the
    // month lacks begins on its last day, the first day of such a period too.
    const QDate begin = periodStart(in.today, billingDayFromText(day));
    const qint64 elapsed = begin.daysTo(in.today);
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
    if (in.subzone == QLatin1String("gb"))
        return pn::fillLocalizedFormat(localize("expenses.summarystring.text.format.gb"), {start});
    const char* key = days == 1 ? "expenses.summarystring.text.format.1day" : "expenses.summarystring.text.format";
    return pn::fillLocalizedFormat(localize(key), {QString::number(days), start});
}

}  // namespace expenses
