#pragma once
// GSM 7-bit hexadecimal texts and semi-octet order, as USSD, SIM files and SMS
// addresses carry them.

#include <QString>
#include <optional>

namespace pn {

// The text of hexadecimal packed GSM 7-bit septets.
QString stringWithHexGSM7String(const QString& hex);

// The text as lower-case hexadecimal packed GSM 7-bit septets.
QString hexGSM7String(const QString& text);

// The two characters of every pair exchanged ("214365" for "123456");
// nothing for a text of odd length.
std::optional<QString> kova_swapNibbles(const QString& text);

}  // namespace pn
