/*
 * Writes traffic amounts, limits and speeds as short texts. A threshold picks the unit, the value
 * is scaled by 1024, and its digits are then cut or rounded. One group of functions adds fixed
 * unit names through withUnit, while the localized ones look up a format by key and fill it with a
 * number written for the given locale. No state is shared, but the functions differ in where units
 * change and how decimals are dropped, so a change to one does not carry over to the others.
 */
#include "PultaroApp/foundation/strings/TrafficText.h"

#include <algorithm>
#include <cmath>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"

namespace pn {

namespace {

constexpr double kMegabytesPerGigabyte = 1024.0;

QString nothing() { return QStringLiteral("0 Bytes"); }

QString withUnit(const QString& number, TrafficUnit unit) {
    return number + QLatin1Char(' ') + trafficUnitName(unit);
}

// "%.3f" of the value with its last decimals dropped: `decimals` of them stay.
QString cutDecimals(double value, int decimals) {
    QString text = QString::asprintf("%.3f", value);
    // The value is rounded to three decimals first and then cut, so 12.349 with two decimals gives
    // "12.34". With 0 decimals the point stays, as in "12.".
    text.chop(3 - decimals);
    return text;
}

// Two decimals cut, and both dropped with the point when they are 0.
QString upToTwoDecimals(double value) {
    // The final chopped(1) takes away the point that cutDecimals leaves: 2.004 gives "2", while
    // 1.5 gives "1.50".
    return showsDecimals(value, 2) ? cutDecimals(value, 2) : cutDecimals(value, 0).chopped(1);
}

// The fraction of a megabyte is dropped first, so 2048.7 counts as whole and reads "2 GB". Amounts
// below 1 would count as whole too; the callers ask only above 1023.
bool isWholeGigabytes(double megabytes) {
    return std::fmod(std::floor(megabytes), kMegabytesPerGigabyte) == 0.0;
}

QString wholeGigabytes(double megabytes) {
    return QString::number(static_cast<long long>(std::floor(megabytes)) / 1024) + QStringLiteral(" GB");
}

QString localized(TrafficUnit unit, double value, const std::function<QString(const QString&)>& localize,
                  const QLocale& locale) {
    const QString key = trafficUnitFormatKey(unit);
    // With an empty `localize` the key itself serves as the format; it has no placeholder, so the
    // key appears without the number.
    return fillLocalizedFormat(localize ? localize(key) : key, {locale.toString(value, 'f', 2)});
}

}  // namespace

double megabytesFromBytes(std::uint64_t bytes) { return static_cast<double>(bytes) / kBytesPerMegabyte; }

std::int64_t bytesFromMegabytes(double megabytes) {
    // NaN must be stopped here, since it would pass the comparison with 0 and has no integer for
    // llround to give.
    if (!std::isfinite(megabytes) || megabytes <= 0) return 0;
    return std::llround(megabytes * kBytesPerMegabyte);
}

QString trafficUnitName(TrafficUnit unit) {
    switch (unit) {
        case TrafficUnit::Kilobytes:
            return QStringLiteral("KB");
        case TrafficUnit::Megabytes:
            return QStringLiteral("MB");
        case TrafficUnit::Gigabytes:
            return QStringLiteral("GB");
    }
    return {};
}

QString trafficUnitFormatKey(TrafficUnit unit) {
    switch (unit) {
        case TrafficUnit::Kilobytes:
            return QStringLiteral("formatter.prettysize.kb");
        case TrafficUnit::Megabytes:
            return QStringLiteral("formatter.prettysize.mb");
        case TrafficUnit::Gigabytes:
            return QStringLiteral("formatter.prettysize.gb");
    }
    return {};
}

// Judges the figure as printed, not the exact value: 5.04 prints as "5.040", so a count of 1 gives
// false and a count of 2 gives true.
bool showsDecimals(double value, int count) {
    const QString text = QString::asprintf("%.3f", value);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Infinity and NaN print without a point and so show no decimals.
    if (point < 0) return false;
    for (qsizetype i = point + 1; i <= point + count && i < text.size(); ++i) {
        if (text[i] != QLatin1Char('0')) return true;
    }
    return false;
}

// 1536 gives "1.5 GB", 2048 gives "2 GB" and 0.5 gives "512.0 KB".
QString trafficTextOneDecimal(double v) {
    if (v == 0) return nothing();
    if (v > 1023) {
        if (isWholeGigabytes(v)) return wholeGigabytes(v);
        return withUnit(cutDecimals(v / kMegabytesPerGigabyte, 1), TrafficUnit::Gigabytes);
    }
    if (v > 1) {
        // 5 reads "5 MB", while 5.27 goes on to the next line and reads "5.2 MB", cut and not
        // rounded.
        if (!showsDecimals(v)) return withUnit(QString::asprintf("%.0f", v), TrafficUnit::Megabytes);
        return withUnit(cutDecimals(v, 1), TrafficUnit::Megabytes);
    }
    return withUnit(cutDecimals(v * 1024, 1), TrafficUnit::Kilobytes);
}

QString trafficText(double v, TrafficPrecision precision) {
    // The order of the arguments matters: std::max returns the first when the comparison fails, so
    // NaN becomes 0 just as negative amounts do.
    v = std::max(0.0, v);
    if (v == 0) return nothing();
    const bool decimals = precision == TrafficPrecision::UpToTwoDecimals;
    if (v > 1023) {
        if (isWholeGigabytes(v)) return wholeGigabytes(v);
        const double gigabytes = v / kMegabytesPerGigabyte;
        // Gigabytes keep one decimal in the coarser precision as well: 1536 reads "1.5 GB" there
        // and "1.50 GB" with up to two decimals.
        return withUnit(decimals ? upToTwoDecimals(gigabytes) : cutDecimals(gigabytes, 1),
                        TrafficUnit::Gigabytes);
    }
    if (v >= 1) {
        // The cast cuts the fraction, so 1.9 reads "1 MB" without decimals and "1.90 MB" with
        // them.
        return withUnit(decimals ? upToTwoDecimals(v) : QString::number(static_cast<long long>(v)),
                        TrafficUnit::Megabytes);
    }
    const double kilobytes = v * 1024;
    return withUnit(
        decimals ? upToTwoDecimals(kilobytes) : QString::number(static_cast<long long>(kilobytes)),
        TrafficUnit::Kilobytes);
}

QString trafficTextTwoDecimals(double v) {
    if (v == 0) return nothing();
    if (v > 1023) return withUnit(cutDecimals(v / kMegabytesPerGigabyte, 2), TrafficUnit::Gigabytes);
    // The format rounds here, while the gigabytes above and the kilobytes below are cut: 1.999
    // megabytes read "2.00 MB", but 1.999 gigabytes read "1.99 GB".
    if (v >= 1) return withUnit(QString::asprintf("%.2f", v), TrafficUnit::Megabytes);
    return withUnit(cutDecimals(v * 1024, 2), TrafficUnit::Kilobytes);
}

// Rounds in each unit, so 1.96 reads "2.0 MB". Zero has no case of its own and reads "0.0 KB".
QString trafficTextRounded(double v) {
    if (v > 1023)
        return withUnit(QString::asprintf("%.1f", v / kMegabytesPerGigabyte), TrafficUnit::Gigabytes);
    if (v >= 1) return withUnit(QString::asprintf("%.1f", v), TrafficUnit::Megabytes);
    return withUnit(QString::asprintf("%.1f", v * 1024), TrafficUnit::Kilobytes);
}

QString limitText(double megabytes) {
    // The unit changes at 1024 itself: 1023.9 reads "1023 MB", 1024 reads "1 GB" and 1536 reads
    // "1.5 GB".
    if (megabytes >= 1024) {
        const double gigabytes = megabytes / kMegabytesPerGigabyte;
        if (std::floor(gigabytes) == gigabytes)
            return withUnit(QString::number(static_cast<int>(gigabytes)), TrafficUnit::Gigabytes);
        return withUnit(QString::asprintf("%.1f", gigabytes), TrafficUnit::Gigabytes);
    }
    return withUnit(QString::number(static_cast<int>(megabytes)), TrafficUnit::Megabytes);
}

QString megabytesFigure(double megabytes) {
    // 5 gives "5", while 5.27 is rounded to "5.3".
    return showsDecimals(megabytes) ? QString::asprintf("%.1f", megabytes) : wholeMegabytesFigure(megabytes);
}

QString wholeMegabytesFigure(double megabytes) { return QString::number(static_cast<int>(megabytes)); }

QString limitFigure(double megabytes) {
    // The figure stays in megabytes above 1023 and only loses its decimals: 1030.5 gives "1030".
    return megabytes > 1023 ? wholeMegabytesFigure(megabytes) : megabytesFigure(megabytes);
}

QString speedText(double kilobitsPerSecond, ZeroSpeed zero) {
    if (kilobitsPerSecond > 1023) return QString::asprintf("%.1f Mbits/s", kilobitsPerSecond / 1024);
    // Any other choice for zero falls through to the format and reads "0.0 Kbits/s".
    if (kilobitsPerSecond == 0 && zero == ZeroSpeed::Bare) return noSpeedText();
    return QString::asprintf("%.1f Kbits/s", kilobitsPerSecond);
}

QString noSpeedText() { return QStringLiteral("0 Kbits/s"); }

QString localizedKilobytesText(double kilobytes, const std::function<QString(const QString&)>& localize,
                               const QLocale& locale) {
    // Compared and divided in single precision, as the figures arrive.
    const float v = static_cast<float>(kilobytes);
    if (v < 1024) return localized(TrafficUnit::Kilobytes, kilobytes, localize, locale);
    // 1048576 is 1024 times 1024, the kilobytes in a gigabyte. 1536 kilobytes come here and are
    // written as 1.5 with two decimals in the megabytes format.
    if (v < 1048576) return localized(TrafficUnit::Megabytes, v / 1024, localize, locale);
    return localized(TrafficUnit::Gigabytes, v / 1048576, localize, locale);
}

QString localizedMegabytesText(double megabytes, const std::function<QString(const QString&)>& localize,
                               const QLocale& locale) {
    // The megabytes branch writes this single-precision value too, whereas the kilobytes branch of
    // localizedKilobytesText writes the caller's double.
    const float v = static_cast<float>(megabytes);
    if (v < 1048576) return localized(TrafficUnit::Megabytes, v, localize, locale);
    return localized(TrafficUnit::Gigabytes, v / 1024, localize, locale);
}

}  // namespace pn
