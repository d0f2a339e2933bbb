/*
 * Judges typed text by a pattern and, separately, strips text down to its ASCII digits.
 */
#include "PultaroApp/expenses/DigitFields.h"

#include <QRegularExpression>

namespace expenses {

bool integerFieldAccepts(const QString& text, int length) {
    if (text.isEmpty()) return true;
    if (text.front().isSpace() || text.back().isSpace()) return false;
    if (length > 0 && text.size() > length) return false;
    // Signs and several numbers pass: "12 -3" matches, "12-3" doesn't. Being static, the pattern
    // is built once.
    static const QRegularExpression wholeNumbers(QStringLiteral("^[+-]?\\d+(\\s+[+-]?\\d+)*$"));
    return wholeNumbers.match(text).hasMatch();
}

QString digitsOnly(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    }
    return digits;
}

}  // namespace expenses
