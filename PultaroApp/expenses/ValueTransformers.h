#pragma once
// The conversions the interface binds to: traffic amounts as size texts
// ("prettyKBytes", "prettyMBytes", "prettyMBytesRoaming"), an integer as a
// flag ("isSimFault"), and the checks of digits-only text fields. 1 GB is
// 1024 MB in every text. A missing value gives a missing result.

#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

namespace expenses {

// The localised text of a key, the key itself when there is none.
using Localize = std::function<QString(const QString& key)>;

// Kilobytes: below 1024 as KB, below 1,048,576 as MB, else GB; the number
// with two decimals and the locale's grouping, in the format of
// "formatter.prettysize.kb" / ".mb" / ".gb" (placeholder %1).
std::optional<QString> prettyKBytes(std::optional<double> kilobytes, const Localize& localize,
                                    const QLocale& locale = QLocale());
// Megabytes: below 1024 as MB, else GB.
std::optional<QString> prettyMBytes(std::optional<double> megabytes, const Localize& localize,
                                    const QLocale& locale = QLocale());
// "isSimFault": whether the value is -1.
std::optional<bool> isSimFault(std::optional<int> value);

// A digits-only field of at most `length` characters (0: any length), as
// typed: the empty text passes; blanks or line breaks at either end, too
// many characters or anything but whole numbers fail (and the field beeps).
bool integerFieldAccepts(const QString& text, int length);
// The typed text with every character that is not a decimal digit removed.
QString digitsOnly(const QString& text);

}  // namespace expenses
