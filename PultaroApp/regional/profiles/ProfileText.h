#pragma once
// Text rules that the profile readers and writers share: how a file's text
// becomes a boolean, how a profile's name is trimmed, and how passwords are
// kept in files.

#include <QString>

namespace pn::profiletext {

// The platform's text-to-boolean rule: after leading blanks, a sign and
// leading zeros, true when the next character is Y, y, T, t or a digit 1 to 9.
bool boolFromText(const QString& text);

// Without spaces and tabs at either end (line ends are kept).
QString trimBlanks(const QString& text);

// The stored form of a password (see pn::ObfuscatedPassword); "" for "".
QString encodedPassword(const QString& password);
// The clear text of a stored password; an empty text stays as it is, and a
// text that does not decode gives a null text.
QString decodedPassword(const QString& encoded);

}  // namespace pn::profiletext
