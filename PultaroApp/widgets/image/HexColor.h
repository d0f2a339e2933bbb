#pragma once
// Fixed interface colours written as six hexadecimal digits ("00517a").

#include <QColor>
#include <QString>

namespace pn {

// Red, green and blue from the text scanned as one hexadecimal number (an
// optional "0x" prefix; scanning stops at the first other character); opaque.
// Nothing readable (an empty text, a text not starting with a hex digit) is
// black.
QColor colorWithHexColorString(const QString& text);

}  // namespace pn
