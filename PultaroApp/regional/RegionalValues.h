#pragma once
// How the regional document's attribute and text values are read.

#include <QString>
#include <QStringView>
#include <cstdint>

namespace pn::regional {

// The value's leading decimal integer (after blanks, with an optional sign),
// 0 when there is none; values beyond 64 bits are clamped.
std::int64_t leadingInteger(QStringView value);

// A switch is on when its value contains the digit 1 anywhere.
inline bool containsOne(QStringView value) { return value.contains(u'1'); }

}  // namespace pn::regional
