#pragma once
// What a news text looks like once shown as HTML, for titles that carry
// markup or character references.

#include <QString>
#include <optional>

namespace pn::news {

// "#233" or "#xE9" as its character; none for anything else, for zero, a
// surrogate or a code past Unicode.
std::optional<char32_t> numericCharacter(const QString& reference);

// HTML text as shown: markup removed, named (HTML's Latin-1 set and the
// common punctuation) and numeric references decoded, white space collapsed.
QString htmlToPlainText(const QString& html);

}  // namespace pn::news
