/*
 * Turns the date text of a news feed into a UTC date and time, or into nothing when it cannot be
 * read with certainty. The text is tidied and tried first as an ISO date, then as a mail-style
 * date. Both parsers only split the text into date, time and zone; dateAt() checks the parts and
 * applies the zone's offset for both. An unknown zone or an impossible date refuses the whole text
 * instead of yielding a guess.
 */
#include "PultaroApp/services/news/FeedDate.h"

#include <QHash>
#include <QRegularExpression>

namespace pn::news {

namespace {

// Longer than any date: nothing longer is worth a parse.
constexpr qsizetype kLongestDate = 64;

// Minutes east of UTC of the zone names feeds write: the mail standard's
// North American names and the usual ones of Europe and Latin America.
std::optional<int> zoneNameOffset(const QString& zone) {
    static const QHash<QString, int> kZones = {
        {QStringLiteral("GMT"), 0},        {QStringLiteral("UT"), 0},         {QStringLiteral("UTC"), 0},
        {QStringLiteral("Z"), 0},          {QStringLiteral("EST"), -5 * 60},  {QStringLiteral("EDT"), -4 * 60},
        {QStringLiteral("CST"), -6 * 60},  {QStringLiteral("CDT"), -5 * 60},  {QStringLiteral("MST"), -7 * 60},
        {QStringLiteral("MDT"), -6 * 60},  {QStringLiteral("PST"), -8 * 60},  {QStringLiteral("PDT"), -7 * 60},
        {QStringLiteral("WET"), 0},        {QStringLiteral("WEST"), 60},      {QStringLiteral("BST"), 60},
        {QStringLiteral("CET"), 60},       {QStringLiteral("CEST"), 2 * 60},  {QStringLiteral("MET"), 60},
        {QStringLiteral("MEST"), 2 * 60},  {QStringLiteral("EET"), 2 * 60},   {QStringLiteral("EEST"), 3 * 60},
        {QStringLiteral("ART"), -3 * 60},  {QStringLiteral("BRT"), -3 * 60},  {QStringLiteral("UYT"), -3 * 60},
        {QStringLiteral("CLT"), -4 * 60},  {QStringLiteral("CLST"), -3 * 60}, {QStringLiteral("BOT"), -4 * 60},
        {QStringLiteral("VET"), -4 * 60},  {QStringLiteral("PYT"), -4 * 60},  {QStringLiteral("COT"), -5 * 60},
        {QStringLiteral("PET"), -5 * 60},  {QStringLiteral("ECT"), -5 * 60},
    };
    // Upper-cased, so "est" finds EST, -300 minutes. A name missing from the table gives no
    // offset, which makes dateAt() refuse the date rather than take it as UTC.
    const auto found = kZones.constFind(zone.toUpper());
    if (found == kZones.constEnd()) return std::nullopt;
    return *found;
}

// "+0100", "-05:00", "+01": minutes east of UTC.
std::optional<int> numericOffset(const QString& zone) {
    static const QRegularExpression kShape(QStringLiteral(R"(^([+-])(\d{2}):?(\d{2})?$)"));
    const QRegularExpressionMatch match = kShape.match(zone);
    if (!match.hasMatch()) return std::nullopt;
    const int hours = match.captured(2).toInt();
    const int minutes = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    // "+0530" gives 5 * 60 + 30 = 330 and "-0330" gives -210; "+2400" is refused. The sign is
    // applied to the sum, so the minutes follow the hours' direction.
    if (hours > 23 || minutes > 59) return std::nullopt;
    const int offset = hours * 60 + minutes;
    return match.captured(1) == u'-' ? -offset : offset;
}

std::optional<int> zoneOffset(const QString& zone) {
    // A date that names no zone is read as UTC.
    if (zone.isEmpty()) return 0;
    if (zone.front() == u'+' || zone.front() == u'-') return numericOffset(zone);
    return zoneNameOffset(zone);
}

std::optional<QDateTime> dateAt(const QDate& date, const QTime& time, const QString& zone) {
    const std::optional<int> offset = zoneOffset(zone);
    if (!date.isValid() || !time.isValid() || !offset) return std::nullopt;
    // The offset is east of UTC, so it is subtracted: 10:00 at +0100 becomes 09:00, and 20:00 EST
    // becomes 01:00 of the next day.
    return QDateTime(date, time, Qt::UTC).addSecs(-qint64(*offset) * 60);
}

std::optional<QDateTime> parseIsoDate(const QString& text) {
    // date [T time [.fraction]] [zone]
    static const QRegularExpression kShape(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[Tt ](\d{2}):(\d{2})(?::(\d{2})(?:[.,]\d+)?)?)?\s*([Zz]|[+-]\d{2}(?::?\d{2})?)?$)"));
    const QRegularExpressionMatch match = kShape.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // Groups that did not take part are empty and convert to 0, so a bare date means midnight and
    // missing seconds mean :00. Fractions of a second are matched but dropped.
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    return dateAt(date, time, match.captured(7).toUpper());
}

int monthNumber(const QString& name) {
    static const QStringList kMonths = {QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
                                        QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
                                        QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
                                        QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    // Only the first three letters count, so "Sept" and "September" both give index 8 and month 9.
    // An unknown name has index -1 and gives 0, which the caller refuses.
    return int(kMonths.indexOf(name.left(3).toLower())) + 1;
}

std::optional<QDateTime> parseMailDate(const QString& text) {
    // [weekday,] day month year hour:minute[:second] [zone]; the weekday is
    // left out, since feeds get it wrong and the date itself says the day.
    static const QRegularExpression kShape(QStringLiteral(
        R"(^(?:[A-Za-z]{3,9},?\s*)?(\d{1,2})\s+([A-Za-z]{3,9})\.?\s+(\d{2}|\d{4})\s+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([A-Za-z]{1,5}|[+-]\d{2}:?\d{2})?$)"));
    const QRegularExpressionMatch match = kShape.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const int month = monthNumber(match.captured(2));
    if (month == 0) return std::nullopt;
    int year = match.captured(3).toInt();
    // Two-digit years as mail programs have always read them.
    if (match.captured(3).size() == 2) year += year < 50 ? 2000 : 1900;
    // The pattern checks only the number of digits. 31 February or 25:00 gets this far and is
    // refused by dateAt() as an invalid date or time.
    const QDate date(year, month, match.captured(1).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    return dateAt(date, time, match.captured(7));
}

}  // namespace

std::optional<QDateTime> parseFeedDate(const QString& text) {
    // Trims the ends and turns each run of white space, line breaks included, into one space, so
    // the length limit and the patterns see the tidied text.
    const QString simple = text.simplified();
    if (simple.isEmpty() || simple.size() > kLongestDate) return std::nullopt;
    // The order cannot change a result: an ISO date starts with four digits and a hyphen, a mail
    // date with a weekday or a day of one or two digits. An ISO-shaped text with impossible values
    // fails here and then fails the mail pattern too.
    if (std::optional<QDateTime> iso = parseIsoDate(simple)) return iso;
    return parseMailDate(simple);
}

}  // namespace pn::news
