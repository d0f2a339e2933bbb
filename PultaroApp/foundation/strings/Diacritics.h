#pragma once
// Folding of Spanish accented vowels.

#include <QString>

#include "PultaroApp/foundation/strings/StringsTables.h"

namespace pn {

// Replaces, ignoring case and in this order, the default table's texts of
// "diacritics.a", "diacritics.e", "diacritics.i", "diacritics.o",
// "diacritics.u" and "diacritics.u.dieresis" by "a", "e", "i", "o", "u", "u".
QString stringWithoutSpanishDiacritics(const QString& text,
                                       const StringsTables& tables = StringsTables::shared());

}  // namespace pn
