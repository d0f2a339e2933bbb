#pragma once
// Text rules that the profile readers and writers share: how a file's text
// becomes a boolean, how a profile's name is trimmed, how passwords are kept
// in files, and how a file's name or expression is quoted in a message.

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

// plist::quotedName of the text's UTF-8: escaped and cut short, for a log
// line or an error text.
QString quotedName(const QString& name);

}  // namespace pn::profiletext
