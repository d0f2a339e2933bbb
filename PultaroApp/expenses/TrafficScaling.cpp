#include "PultaroApp/expenses/TrafficScaling.h"

#include <cmath>

namespace expenses {

namespace {

// The characters after the leading digits and the one after them (the point).
QString decimalsOf(const QString& text) {
    int i = 0;
    while (i < text.size() && text.at(i).isDigit()) ++i;
    return text.mid(i + 1);
}

QString threeDecimals(double value) { return QString::asprintf("%.3f", value); }

bool isWholeGigabytes(double megabytes) {
    const double whole = std::floor(megabytes);
    return std::fmod(whole, 1024.0) == 0.0;
}

// "%.3f" less its last character, and two more decimals gone when both are 0.
QString twoDecimals(double value) {
    QString text = threeDecimals(value);
    text.chop(1);
    if (!needs2Decimals(text)) text.chop(3);
    return text;
}

}  // namespace

bool needsDecimals(const QString& text) {
    const QString rest = decimalsOf(text);
    return rest.isEmpty() || rest.at(0) != QLatin1Char('0');
}

bool needs2Decimals(const QString& text) {
    const QString rest = decimalsOf(text);
    return !(rest.size() >= 2 && rest.at(0) == QLatin1Char('0') && rest.at(1) == QLatin1Char('0'));
}

QString returnValueInEscale1decimal(double v) {
    if (v == 0) return QStringLiteral("0 Bytes");
    if (v > 1023) {
        if (isWholeGigabytes(v)) return QStringLiteral("%1 GB").arg(static_cast<long long>(std::floor(v)) / 1024);
        QString text = threeDecimals(v / 1024);
        text.chop(2);
        return text + QStringLiteral(" GB");
    }
    if (v > 1) {
        QString text = threeDecimals(v);
        text.chop(2);
        if (!needsDecimals(text)) return QString::asprintf("%.0f MB", v);
        return text + QStringLiteral(" MB");
    }
    QString text = threeDecimals(v * 1024);
    text.chop(2);
    return text + QStringLiteral(" KB");
}

QString returnValueInEscale(double v, bool decimals) {
    v = std::max(0.0, v);
    if (v == 0) return QStringLiteral("0 Bytes");
    if (v > 1023) {
        if (isWholeGigabytes(v)) return QStringLiteral("%1 GB").arg(static_cast<long long>(std::floor(v)) / 1024);
        if (decimals) return twoDecimals(v / 1024) + QStringLiteral(" GB");
        QString text = threeDecimals(v / 1024);
        text.chop(2);
        return text + QStringLiteral(" GB");
    }
    if (v >= 1) {
        if (decimals) return twoDecimals(v) + QStringLiteral(" MB");
        return QStringLiteral("%1 MB").arg(static_cast<long long>(v));
    }
    if (decimals) return twoDecimals(v * 1024) + QStringLiteral(" KB");
    return QStringLiteral("%1 KB").arg(static_cast<long long>(v * 1024));
}

QString ordinalDay(int day) {
    if (day == 1 || day == 21 || day == 31) return QStringLiteral("%1st").arg(day);
    if (day == 2 || day == 22) return QStringLiteral("%1nd").arg(day);
    if (day == 3 || day == 23) return QStringLiteral("%1rd").arg(day);
    return QStringLiteral("%1th").arg(day);
}

QString speedText(double inputKilobits, double outputKilobits) {
    const double speed = inputKilobits + outputKilobits;
    if (speed > 1023) return QString::asprintf(" (%0.1f Mbits/s)", speed / 1024);
    return QString::asprintf(" (%0.1f Kbits/s)", speed);
}

}  // namespace expenses
