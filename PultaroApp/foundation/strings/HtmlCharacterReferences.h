#pragma once
// HTML's character references: "&hearts;" by name, "&#233;" and "&#xE9;" by
// number.

#include <QStringView>
#include <optional>

namespace pn {

// The character HTML names `name` (case matters: "Eacute" is not "eacute");
// none for a name HTML does not define.
std::optional<char32_t> namedHtmlCharacter(QStringView name);

// The character of a numeric reference's digits (decimal, or hexadecimal
// after "x"), read as HTML reads them: zero, a surrogate, a code past Unicode
// or a digit that is none give U+FFFD; the C1 control codes give
// windows-1252's characters.
char32_t numericHtmlCharacter(QStringView digits, bool hex);

}  // namespace pn
