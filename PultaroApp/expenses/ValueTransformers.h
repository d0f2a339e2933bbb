#pragma once
// The conversions the accounting's fields bind to: an integer as a flag
// ("isSimFault") and the checks of digits-only text fields. A missing value
// gives a missing result.

#include <QString>
#include <optional>

namespace expenses {

// "isSimFault": whether the value is -1.
std::optional<bool> isSimFault(std::optional<int> value);

// A digits-only field of at most `length` characters (0: any length), as
// typed: the empty text passes; blanks or line breaks at either end, too
// many characters or anything but whole numbers fail (and the field beeps).
bool integerFieldAccepts(const QString& text, int length);
// The typed text with every character that is not a decimal digit removed.
QString digitsOnly(const QString& text);

}  // namespace expenses
