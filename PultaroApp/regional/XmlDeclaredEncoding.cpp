/*
 * Finds the encoding name in a file's raw bytes, then maps it to the parser's constant. The second
 * function compares with lower-case names only, so it must be given the first one's answer, not
 * the name as the file spells it.
 */
#include "PultaroApp/regional/XmlDeclaredEncoding.h"

#include <cctype>

namespace pn::xmltree {

QByteArray declaredEncoding(const QByteArray& bytes) {
    // Only the first 256 bytes are looked at; a declaration not closed by `?>` within them counts
    // as none.
    QByteArray start = bytes.left(256);
    if (start.startsWith("\xEF\xBB\xBF")) start.remove(0, 3);
    // White space must follow, or `<?xml-stylesheet` would pass for the declaration.
    if (!start.startsWith("<?xml") || start.size() < 6 || !std::isspace(static_cast<unsigned char>(start[5])))
        return {};
    const qsizetype end = start.indexOf("?>");
    if (end < 0) return {};
    const QByteArray declaration = start.left(end);
    const qsizetype name = declaration.indexOf("encoding");
    if (name < 0) return {};
    // Steps over the 8 letters of "encoding"; ` = 'UTF-8'` then yields "utf-8".
    qsizetype at = name + 8;
    auto skipSpace = [&] {
        while (at < declaration.size() && std::isspace(static_cast<unsigned char>(declaration[at]))) ++at;
    };
    skipSpace();
    if (at >= declaration.size() || declaration[at] != '=') return {};
    ++at;
    skipSpace();
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return {};
    const char quote = declaration[at];
    const qsizetype close = declaration.indexOf(quote, at + 1);
    if (close < 0) return {};
    return declaration.mid(at + 1, close - at - 1).toLower();
}

std::optional<pugi::xml_encoding> parserEncoding(const QByteArray& declared) {
    if (declared.isEmpty() || declared == "utf-8" || declared == "utf8" || declared == "us-ascii")
        return pugi::encoding_utf8;
    if (declared == "iso-8859-1" || declared == "iso8859-1" || declared == "latin1") return pugi::encoding_latin1;
    return std::nullopt;
}

}  // namespace pn::xmltree
