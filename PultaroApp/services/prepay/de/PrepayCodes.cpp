/*
 * Builds top-up codes and filters voucher text, counting leading ASCII digits for both, and leaves
 * the USSD alphabet and length check to the modem command layer.
 */
#include "PultaroApp/services/prepay/de/PrepayCodes.h"

#include "PultaroApp/modem/commands/ATArgumentChecks.h"

namespace pn::prepay {

namespace {

// QChar::isDigit() would also accept the decimal digits of other scripts.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

qsizetype leadingDigits(const QString& text) {
    qsizetype count = 0;
    while (count < text.size() && isAsciiDigit(text[count])) ++count;
    return count;
}

}  // namespace

std::optional<QString> rechargeCode(const QString& voucher) {
    if (voucher.isEmpty() || leadingDigits(voucher) != voucher.size()) return std::nullopt;
    QString code = kRechargeCodePrefix + voucher + QLatin1Char('#');
    if (!isSendableUssdCode(code)) return std::nullopt;
    return code;
}

// "12 34" keeps "12", and twenty digits keep the first sixteen.
QString tarvoVoucherField(const QString& text) {
    return text.left(std::min(leadingDigits(text), kTarvoVoucherMaxLength));
}

bool isSendableUssdCode(const QString& code) { return ATCheckUssdCode(code).isEmpty(); }

}  // namespace pn::prepay
