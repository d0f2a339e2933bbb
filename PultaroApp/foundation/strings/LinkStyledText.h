#pragma once
// Text styled as a link, described plainly so that non-UI code can make it
// and the UI renders it (underlined, bold, in the colour, opening `link`).

#include <QString>

namespace pn {

struct Rgba {
    double red = 0, green = 0, blue = 0, alpha = 1;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct LinkStyledText {
    QString text;
    QString link;
    bool underline = true;
    bool bold = true;
    double fontSize = 0;
    Rgba color;
};

// The size of the platform's small system font.
inline constexpr double kSmallSystemFontSize = 11.0;
inline constexpr Rgba kLinkBlue{0.1, 0.1, 1.0, 1.0};
inline constexpr Rgba kWhite{1.0, 1.0, 1.0, 1.0};

// The text as a link to itself.
LinkStyledText asHyperlinkWithFontSize(const QString& text, double fontSize, Rgba color);
LinkStyledText asHyperlinkWithFontSize(const QString& text, double fontSize);
LinkStyledText asHyperlink(const QString& text);
LinkStyledText whiteLink(const QString& text);

}  // namespace pn
