#pragma once
// What may go into an AT command line. Every check answers an empty text when
// the argument is acceptable, else the reason (which never quotes the
// argument, as it may be a secret).

#include <QString>

namespace pn {

// 4 to 8 digits.
QString ATCheckPin(const QString& pin);
// 8 digits.
QString ATCheckPuk(const QString& puk);
// Digits, "*", "#" and "+", at most 182 characters (the longest USSD string).
QString ATCheckUssdCode(const QString& code);
// An operator's numeric code as the operator scan lists it (MCC and MNC, 5
// to 7 digits).
QString ATCheckOperatorNumber(const QString& number);
// Hexadecimal digits in pairs, at least one pair.
QString ATCheckHexOctets(const QString& hex);
// No quote and no control character (a carriage return, a line feed or
// Ctrl-Z would end the command line or the message early).
QString ATCheckText(const QString& text);

}  // namespace pn
