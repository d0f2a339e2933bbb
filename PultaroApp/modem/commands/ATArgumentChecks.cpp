/*
 * Checks arguments before they are placed in a command line, returning an empty string for
 * acceptance and a fixed message otherwise. Most checks pair a length test with a character test
 * run by allOf.
 */
#include "PultaroApp/modem/commands/ATArgumentChecks.h"

#include "PultaroApp/modem/answers/OperatorListAnswer.h"

namespace pn {

namespace {

constexpr qsizetype kMaxUssdLength = 182;

// True for an empty text, so checks that need content must test the length themselves; ATCheckText
// does not, and accepts an empty argument.
bool allOf(const QString& text, bool (*accept)(QChar)) {
    for (QChar c : text) {
        if (!accept(c)) return false;
    }
    return true;
}

// Compares against ASCII bounds because QChar::isDigit would also accept digits of other scripts.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool isHexDigit(QChar c) {
    return isAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool isUssdCharacter(QChar c) {
    return isAsciiDigit(c) || c == QLatin1Char('*') || c == QLatin1Char('#') || c == QLatin1Char('+');
}

// The bound 0x20 shuts out carriage return, line feed and Ctrl-Z (0x1A). Characters above 0x7F
// pass.
bool isSafeText(QChar c) { return c != QLatin1Char('"') && c.unicode() >= 0x20 && c.unicode() != 0x7F; }

}  // namespace

QString ATCheckPin(const QString& pin) {
    if (pin.size() < 4 || pin.size() > 8 || !allOf(pin, isAsciiDigit))
        return QStringLiteral("a PIN is 4 to 8 digits");
    return {};
}

QString ATCheckPuk(const QString& puk) {
    if (puk.size() != 8 || !allOf(puk, isAsciiDigit)) return QStringLiteral("a PUK is 8 digits");
    return {};
}

QString ATCheckUssdCode(const QString& code) {
    if (code.isEmpty() || code.size() > kMaxUssdLength || !allOf(code, isUssdCharacter)) {
        return QStringLiteral("a USSD code is up to 182 of 0-9 * # +");
    }
    return {};
}

QString ATCheckOperatorNumber(const QString& number) {
    if (!answers::isNumericOperatorCode(number)) return QStringLiteral("an operator code is 5 to 7 digits");
    return {};
}

QString ATCheckHexOctets(const QString& hex) {
    // The evenness test makes whole octets: "0A1" is refused, "0A1B" passes.
    if (hex.isEmpty() || hex.size() % 2 != 0 || !allOf(hex, isHexDigit)) {
        return QStringLiteral("expected hexadecimal octets");
    }
    return {};
}

QString ATCheckText(const QString& text) {
    if (!allOf(text, isSafeText)) return QStringLiteral("a quote or control character in a text argument");
    return {};
}

}  // namespace pn
