#pragma once
// The checks of the accounting's digits-only text fields.

#include <QString>

namespace expenses {

// A digits-only field of at most `length` characters (0: any length), as
// typed: the empty text passes; blanks or line breaks at either end, too
// many characters or anything but whole numbers fail (and the field beeps).
bool integerFieldAccepts(const QString& text, int length);
// The typed text with every character that is not a decimal digit removed.
QString digitsOnly(const QString& text);

}  // namespace expenses
