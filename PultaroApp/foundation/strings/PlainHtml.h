#pragma once
// Text from outside (a modem, a network, a SIM, a file, the address book, a
// download) for the places that Qt reads as rich text whenever the text looks
// like HTML and that have no switch to plain text: widget and item tooltips,
// a message box's informative text. Read as rich text, a name such as
// "<img src=/dev/zero>" would load a local file; escaped, it shows as written.

#include <QString>

namespace pn {

// The text escaped and wrapped in <qt>, so that it is always read as rich
// text and shows exactly its characters; line ends become line breaks. An
// empty text stays empty (no tooltip).
QString plainHtml(const QString& text);

}  // namespace pn
