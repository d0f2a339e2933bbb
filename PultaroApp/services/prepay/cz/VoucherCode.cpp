/*
 * Turns the typed text into a voucher code, or into nothing.
 */
#include "PultaroApp/services/prepay/cz/VoucherCode.h"

namespace pn::prepaycz {

std::optional<QString> voucherCode(const QString& typed) {
    const QString code = typed.trimmed();
    if (code.isEmpty() || code.size() > kMaxVoucherDigits) return std::nullopt;
    // A range test, because QChar::isDigit() would also accept the digits of other scripts.
    for (QChar c : code) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    }
    return code;
}

}  // namespace pn::prepaycz
