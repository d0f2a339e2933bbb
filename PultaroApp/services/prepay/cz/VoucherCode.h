#pragma once
// The voucher code the user typed, as it may go into the top-up request: a
// digit string (never a number, so leading zeros stay and long codes do not
// overflow), 1 to kMaxVoucherDigits ASCII digits once blanks around it are
// trimmed. Anything else would change the USSD request ("*" and "#" start
// new fields) or cannot be a voucher.

#include <QString>
#include <optional>

namespace pn::prepaycz {

inline constexpr qsizetype kMaxVoucherDigits = 16;

// The code to send, or nothing when the text is not a voucher code.
std::optional<QString> voucherCode(const QString& typed);

}  // namespace pn::prepaycz
