/*
 * Reduces HTML to one line of plain text in three ordered steps: strip the markup, decode the
 * character references, collapse the white space. Decoding follows stripping so that a "<" which
 * comes from "&lt;" is not taken for the start of a tag. Decoding is a single pass from left to
 * right and does not look at its own output again, so "&amp;lt;" decodes to "&lt;".
 */
#include "PultaroApp/services/news/HtmlText.h"

#include <QMap>
#include <array>

#include "PultaroApp/foundation/strings/TextCleanup.h"

namespace pn::news {

namespace {

// HTML's names for the characters U+00A0 to U+00FF, in order.
constexpr std::array<const char*, 96> kLatin1Names = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

std::optional<char32_t> namedCharacter(const QString& name) {
    static const QMap<QString, char32_t> kOthers = {
        {QStringLiteral("amp"), U'&'},        {QStringLiteral("lt"), U'<'},         {QStringLiteral("gt"), U'>'},
        {QStringLiteral("quot"), U'"'},       {QStringLiteral("apos"), U'\''},      {QStringLiteral("lsquo"), 0x2018},
        {QStringLiteral("rsquo"), 0x2019},    {QStringLiteral("ldquo"), 0x201C},    {QStringLiteral("rdquo"), 0x201D},
        {QStringLiteral("ndash"), 0x2013},    {QStringLiteral("mdash"), 0x2014},    {QStringLiteral("hellip"), 0x2026},
        {QStringLiteral("euro"), 0x20AC},     {QStringLiteral("trade"), 0x2122},
    };
    if (const auto other = kOthers.constFind(name); other != kOthers.constEnd()) return *other;
    for (size_t i = 0; i < kLatin1Names.size(); ++i) {
        // The table's order is the mapping: "pound" at index 3 gives 0xA0 + 3, U+00A3. An entry
        // added or moved shifts the characters after it.
        if (name == QLatin1String(kLatin1Names[i])) return char32_t(0xA0 + i);
    }
    return numericCharacter(name);
}

QString decodeHtmlReferences(const QString& text) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype semicolon = text[i] == u'&' ? text.indexOf(u';', i + 1) : -1;
        // False both for no semicolon (-1) and for an empty name, "&;"; the "&" is then copied as
        // text.
        if (semicolon > i + 1) {
            if (const auto character = namedCharacter(text.mid(i + 1, semicolon - i - 1))) {
                out += QString::fromUcs4(&*character, 1);
                i = semicolon + 1;
                continue;
            }
        }
        // An unknown name costs only its "&": in "&x &amp;" the first "&" is copied, the scan goes
        // on behind it, and the later reference is still decoded.
        out += text[i++];
    }
    return out;
}

}  // namespace

std::optional<char32_t> numericCharacter(const QString& reference) {
    if (!reference.startsWith(u'#')) return std::nullopt;
    bool ok = false;
    const bool hex = reference.size() > 1 && (reference[1] == u'x' || reference[1] == u'X');
    const uint code = hex ? reference.mid(2).toUInt(&ok, 16) : reference.mid(1).toUInt(&ok, 10);
    // A number too large for uint clears ok, so it is refused and does not wrap round to some
    // other character.
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    return char32_t(code);
}

QString htmlToPlainText(const QString& html) {
    // As a browser shows it: the markup gone, the references as their
    // characters, runs of white space as one blank.
    return decodeHtmlReferences(stripHTML(html)).simplified();
}

}  // namespace pn::news
