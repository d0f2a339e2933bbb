#pragma once
// Megabyte amounts written for people: bytes, KB, MB or GB, with 1 GB =
// 1024 MB everywhere. One rule serves the history's tooltips and the usage
// texts alike.

#include <QString>

namespace expenses {

// NO only when the first decimal of the text ("12.0") is the digit 0.
bool needsDecimals(const QString& text);
// NO only when the first two decimals ("1.00") are both the digit 0.
bool needs2Decimals(const QString& text);

// One decimal: "0 Bytes"; whole GB as "2 GB", other GB as "1.5 GB" (above
// 1023 MB); "12 MB" or "12.3 MB" above 1 MB; "512.0 KB" up to 1 MB (negative
// amounts as negative KB). Decimals are cut, not rounded, from the value
// rounded to three.
QString returnValueInEscale1decimal(double megabytes);
// Negative amounts show as "0 Bytes". Without decimals: "1 GB", "1.4 GB",
// "12 MB", "256 KB"; with decimals two of them unless both are zero
// ("12.50 MB", "12 MB", "1.50 GB").
QString returnValueInEscale(double megabytes, bool decimals);

// "1st", "2nd", "3rd", "4th", "11th", "21st", "22nd", "23rd", "31st".
QString ordinalDay(int day);

// The speed in parentheses after a blank: " (1.1 Mbits/s)", " (512.0 Kbits/s)".
QString speedText(double inputKilobits, double outputKilobits);

}  // namespace expenses
