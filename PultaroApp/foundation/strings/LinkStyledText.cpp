/*
 * Builds link descriptions whose target is their own text; the shorter forms fill in a size or
 * colour and all end in the overload that takes both.
 */
#include "PultaroApp/foundation/strings/LinkStyledText.h"

namespace pn {

LinkStyledText asHyperlinkWithFontSize(const QString& text, double fontSize, Rgba color) {
    return LinkStyledText{text, text, true, true, fontSize, color};
}

LinkStyledText asHyperlinkWithFontSize(const QString& text, double fontSize) {
    return asHyperlinkWithFontSize(text, fontSize, kLinkBlue);
}

LinkStyledText asHyperlink(const QString& text) {
    return asHyperlinkWithFontSize(text, kSmallSystemFontSize);
}

LinkStyledText whiteLink(const QString& text) {
    return asHyperlinkWithFontSize(text, kSmallSystemFontSize, kWhite);
}

}  // namespace pn
