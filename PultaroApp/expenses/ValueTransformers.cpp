/*
 * Turns amounts, flags and typed text into what the accounting's fields show or accept. The two
 * size functions choose a unit in steps of 1024 and share one helper for the localized text; the
 * other functions stand alone and keep no state that affects a result.
 */
#include "PultaroApp/expenses/ValueTransformers.h"

#include <QRegularExpression>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"

namespace expenses {

namespace {

QString sized(double value, const char* unit, const Localize& localize, const QLocale& locale) {
    QLocale grouped = locale;
    // Resets a copy of the locale so that group separators are written even where the caller's
    // locale leaves them out: 1023.5 becomes "1,023.50" in US English.
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    const QString key = QStringLiteral("formatter.prettysize.%1").arg(QLatin1String(unit));
    QString format = localize ? localize(key) : key;
    // A text without the placeholder, such as the bare key when there is no localizer, has no room
    // for the figure, so the unit's own name is used, as in "%@ KB".
    if (!format.contains(QLatin1String("%@")))
        format = QStringLiteral("%@ ") + QString::fromLatin1(unit).toUpper();
    return pn::fillLocalizedFormat(format, {grouped.toString(value, 'f', 2)});
}

}  // namespace

std::optional<QString> prettyKBytes(std::optional<double> kilobytes, const Localize& localize, const QLocale& locale) {
    if (!kilobytes) return std::nullopt;
    // Narrowed to float before the unit is chosen, so a value just under a step can round up to
    // it: 1023.99999 becomes 1024 and is written as 1.00 of the "mb" unit.
    const double v = static_cast<float>(*kilobytes);
    if (v < 1024) return sized(v, "kb", localize, locale);
    if (v < 1048576) return sized(v / 1024, "mb", localize, locale);
    return sized(v / 1048576, "gb", localize, locale);
}

std::optional<QString> prettyMBytes(std::optional<double> megabytes, const Localize& localize, const QLocale& locale) {
    if (!megabytes) return std::nullopt;
    const double v = static_cast<float>(*megabytes);
    if (v < 1024) return sized(v, "mb", localize, locale);
    return sized(v / 1024, "gb", localize, locale);
}

std::optional<bool> isSimFault(std::optional<int> value) {
    if (!value) return std::nullopt;
    return *value == -1;
}

bool integerFieldAccepts(const QString& text, int length) {
    if (text.isEmpty()) return true;
    // front() and back() need a text that is not empty, which the line above ensures. Blanks
    // inside may pass: "12 -3" is accepted, "12 " is not.
    if (text.front().isSpace() || text.back().isSpace()) return false;
    if (length > 0 && text.size() > length) return false;
    static const QRegularExpression wholeNumbers(QStringLiteral("^[+-]?\\d+(\\s+[+-]?\\d+)*$"));
    return wholeNumbers.match(text).hasMatch();
}

QString digitsOnly(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        // Compared with the ASCII digits, as QChar::isDigit would also keep the decimal digits of
        // other scripts.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    }
    return digits;
}

}  // namespace expenses
