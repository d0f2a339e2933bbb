#pragma once
// The USSD codes of the German prepaid top-up windows, and the rules of their
// text fields. A voucher stays the digit string the user typed (leading zeros
// are part of the code, and a long one must not wrap round as a number), and
// nothing reaches the modem unless it is a code the USSD alphabet can carry.

#include <QString>
#include <optional>

namespace pn::prepay {

inline const QString kBalanceCode = QStringLiteral("*101#");
// The voucher code goes between the prefix and the closing "#".
inline const QString kRechargeCodePrefix = QStringLiteral("*103*");
// The Tarvo voucher field holds at most this many digits.
constexpr qsizetype kTarvoVoucherMaxLength = 16;

// The top-up code for a voucher; none unless the voucher is one or more
// ASCII digits and the whole code fits a USSD request.
std::optional<QString> rechargeCode(const QString& voucher);

// What the Tarvo voucher field keeps of the text typed or pasted: the leading
// digits, at most kTarvoVoucherMaxLength of them (a text that does not begin
// with a digit leaves the field empty).
QString tarvoVoucherField(const QString& text);

// A code the user typed, sent as it stands: only when it is digits, "*", "#"
// and "+" and no longer than a USSD request.
bool isSendableUssdCode(const QString& code);

}  // namespace pn::prepay
