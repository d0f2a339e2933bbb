/*
 * Converts a usage record to and from its line-based text, and maps service ids to report codes.
 * stringValue() and fromString() depend on the same line order, so a field added or moved in one
 * must change in the other. actualdevice is not part of the text and comes back empty.
 */
#include "PultaroApp/expenses/PNUsageEntry.h"

#include <QStringList>
#include <cmath>
#include <limits>

std::int64_t PNUsageEntry::wholeBytes(double bytes) {
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(bytes > 0)) return 0;
    // As a double the 64-bit maximum rounds up to 2^63, so anything from there on is capped before
    // llround() could overflow.
    if (bytes >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) return std::numeric_limits<std::int64_t>::max();
    return std::llround(bytes);
}

QString PNUsageEntry::stringValue() const {
    QString text;
    auto line = [&text](const QString& value) { text += value + QLatin1Char('\n'); };
    line(userID);
    line(QString::number(versionID));
    line(QString::number(service));
    line(apn);
    line(modem);
    line(QString::number(osID));
    line(QString::number(wholeBytes(inTraffic)));
    line(QString::number(wholeBytes(outTraffic)));
    line(QString::number(initialTimestamp));
    line(QString::number(finalTimestamp));
    line(QString::number(appID));
    line(QString::number(tech));
    line(QString::number(domain));
    line(QString::number(userType));
    return text;
}

std::optional<PNUsageEntry> PNUsageEntry::fromString(const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Text from stringValue() splits into fifteen pieces, the last one empty after the final line
    // end. Fourteen are enough, so a missing last line end is accepted.
    if (lines.size() < 14) return std::nullopt;
    auto integer = [&lines](int i) {
        bool ok = false;
        const int value = lines[i].trimmed().toInt(&ok);
        // An unreadable number becomes -1 and does not reject the record.
        return ok ? value : -1;
    };
    auto integer64 = [&lines](int i) {
        bool ok = false;
        const qlonglong value = lines[i].trimmed().toLongLong(&ok);
        return ok ? static_cast<std::int64_t>(value) : std::int64_t(-1);
    };
    PNUsageEntry entry;
    entry.userID = lines[0];
    entry.versionID = integer(1);
    entry.service = integer(2);
    entry.apn = lines[3];
    entry.modem = lines[4];
    entry.osID = integer(5);
    entry.inTraffic = static_cast<double>(integer64(6));
    entry.outTraffic = static_cast<double>(integer64(7));
    entry.initialTimestamp = integer64(8);
    entry.finalTimestamp = integer64(9);
    entry.appID = integer(10);
    entry.tech = integer(11);
    entry.domain = integer(12);
    entry.userType = integer(13);
    return entry;
}

int zorvIDOfServiceID(bool hasService, const std::optional<QString>& serviceId) {
    if (!hasService) return 60;
    if (!serviceId) return -1;
    const QString& id = *serviceId;
    // The comparisons are case-sensitive: "Internet" would fall through to 60.
    if (id == QLatin1String("internet")) return 10;
    if (id == QLatin1String("pnintranet") || id == QLatin1String("intranet")) return 20;
    if (id == QLatin1String("pnmail")) return 30;
    if (id == QLatin1String("pnfavorite") || id == QLatin1String("favorites")) return 40;
    if (id == QLatin1String("pnsms") || id == QLatin1String("pnmms")) return 50;
    return 60;
}
