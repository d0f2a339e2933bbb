#include "PultaroApp/services/news/FeedDate.h"

#include <QHash>
#include <QRegularExpression>

namespace pn::news {

namespace {

// Longer than any date: nothing longer is worth a parse.
constexpr qsizetype kLongestDate = 64;

QString zoneOffset(const QString& zone) {
    static const QHash<QString, QString> kZones = {
        {QStringLiteral("GMT"), QStringLiteral("+0000")}, {QStringLiteral("UT"), QStringLiteral("+0000")},
        {QStringLiteral("UTC"), QStringLiteral("+0000")}, {QStringLiteral("Z"), QStringLiteral("+0000")},
        {QStringLiteral("EST"), QStringLiteral("-0500")}, {QStringLiteral("EDT"), QStringLiteral("-0400")},
        {QStringLiteral("CST"), QStringLiteral("-0600")}, {QStringLiteral("CDT"), QStringLiteral("-0500")},
        {QStringLiteral("MST"), QStringLiteral("-0700")}, {QStringLiteral("MDT"), QStringLiteral("-0600")},
        {QStringLiteral("PST"), QStringLiteral("-0800")}, {QStringLiteral("PDT"), QStringLiteral("-0700")},
    };
    return kZones.value(zone.toUpper(), zone);
}

}  // namespace

std::optional<QDateTime> parseFeedDate(const QString& text) {
    const QString simple = text.simplified();
    if (simple.isEmpty() || simple.size() > kLongestDate) return std::nullopt;
    // [weekday,] day month year hour:minute[:second] zone
    static const QRegularExpression kShape(QStringLiteral(
        R"(^(?:([A-Za-z]{3}),\s*)?(\d{1,2}) ([A-Za-z]{3}) (\d{2}|\d{4}) (\d{1,2}:\d{2}(?::\d{2})?) ?([A-Za-z]{1,3}|[+-]\d{4})$)"));
    const QRegularExpressionMatch match = kShape.match(simple);
    if (!match.hasMatch()) return std::nullopt;
    QString year = match.captured(4);
    // Two-digit years as mail programs have always read them.
    if (year.size() == 2) year.prepend(year.toInt() < 50 ? QStringLiteral("20") : QStringLiteral("19"));
    QString time = match.captured(5);
    if (time.count(u':') == 1) time += QStringLiteral(":00");
    // The weekday is left out: Qt refuses a date whose weekday does not
    // match, and feeds get it wrong; the date itself says the day.
    const QString canonical = match.captured(2) + u' ' + match.captured(3) + u' ' + year + u' ' + time +
                              u' ' + zoneOffset(match.captured(6));
    const QDateTime parsed = QDateTime::fromString(canonical, Qt::RFC2822Date);
    if (!parsed.isValid()) return std::nullopt;
    return parsed.toUTC();
}

}  // namespace pn::news
