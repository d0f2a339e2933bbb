#pragma once
// Traffic amounts written for people, the one place that does it. Amounts are
// megabytes of 1024 x 1024 bytes, and 1 GB is 1024 MB in every text. The
// screens write amounts in a few fixed styles, each a function below; they
// share the unit names and the rule that decimals are cut from the value
// rounded to three, not rounded again.

#include <QLocale>
#include <QString>
#include <cstdint>
#include <functional>

namespace pn {

inline constexpr double kBytesPerMegabyte = 1024.0 * 1024.0;

double megabytesFromBytes(std::uint64_t bytes);
// Whole bytes, rounded to the nearest; 0 for a negative or non-finite amount.
std::int64_t bytesFromMegabytes(double megabytes);

enum class TrafficUnit { Kilobytes, Megabytes, Gigabytes };
// "KB", "MB", "GB".
QString trafficUnitName(TrafficUnit unit);
// The strings table's format of a unit: "formatter.prettysize.kb", ".mb", ".gb".
QString trafficUnitFormatKey(TrafficUnit unit);

// Whether "%.3f" of the value shows a decimal other than 0 among its first
// `count` (1 or 2): 450.05 shows none of one, 450.5 shows one; 1.05 shows
// one of two.
bool showsDecimals(double value, int count = 1);

// Tooltips and short texts, one decimal: "0 Bytes"; above 1023 MB "2 GB" for
// whole gigabytes, else "1.5 GB"; above 1 MB "12 MB" or "12.3 MB"; up to
// 1 MB "512.0 KB" (1 MB itself reads "1024.0 KB", a negative amount negative
// KB).
QString trafficTextOneDecimal(double megabytes);

enum class TrafficPrecision { Whole, UpToTwoDecimals };
// The expenses window's labels: negative amounts as "0 Bytes"; above 1023 MB
// "1 GB" for whole gigabytes; from 1 MB MB, below it KB. Whole: "12 MB",
// "256 KB", gigabytes with one decimal ("1.4 GB"). UpToTwoDecimals: two
// decimals unless both are 0 ("12.50 MB", "12 MB", "1.50 GB").
QString trafficText(double megabytes, TrafficPrecision precision);

// A data session's total, always two decimals: "0 Bytes", "512.00 KB" below
// 1 MB, "1023.00 MB" (rounded) up to 1023 MB, "1.07 GB" above.
QString trafficTextTwoDecimals(double megabytes);

// One decimal, rounded, never "Bytes": "1.5 GB" above 1023 MB, "12.0 MB" from
// 1 MB, "512.0 KB" below.
QString trafficTextRounded(double megabytes);

// A limit offered for choice: "500 MB" (whole MB, cut), "2 GB" from 1024 MB,
// "1.5 GB" (rounded) when not whole gigabytes.
QString limitText(double megabytes);

// Megabytes as a bare figure: "1536", or "100.5" when a first decimal shows.
QString megabytesFigure(double megabytes);
// The whole megabytes as a bare figure: "1500" for 1500.5.
QString wholeMegabytesFigure(double megabytes);
// A data limit as the free-amount field shows it: the whole megabytes above
// 1023 MB ("1500"), else as megabytesFigure ("100.5").
QString limitFigure(double megabytes);

// Speeds in kilobits per second, one decimal: "1.0 Mbits/s" above 1023
// kbit/s, else "512.4 Kbits/s". No speed at all reads noSpeedText(), or
// "0.0 Kbits/s" where the decimal is asked for.
enum class ZeroSpeed { Bare, WithDecimal };
QString speedText(double kilobitsPerSecond, ZeroSpeed zero = ZeroSpeed::Bare);
// "0 Kbits/s".
QString noSpeedText();

// Through the strings table's unit formats, with two decimals and the
// locale's digits: kilobytes in KB below 1024, MB below 1,048,576, else GB;
// megabytes in MB below 1,048,576, else GB.
QString localizedKilobytesText(double kilobytes, const std::function<QString(const QString&)>& localize,
                               const QLocale& locale = QLocale());
QString localizedMegabytesText(double megabytes, const std::function<QString(const QString&)>& localize,
                               const QLocale& locale = QLocale());

}  // namespace pn
