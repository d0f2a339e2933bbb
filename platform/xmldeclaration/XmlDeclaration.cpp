/*
 * Reads the encoding name from the first 256 bytes in steps from left to right (byte order mark,
 * "<?xml", closing "?>", "encoding", "=", quoted value) and answers an empty string as soon as a
 * needed step does not fit.
 */
#include "platform/xmldeclaration/XmlDeclaration.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// A declaration longer than this is not one anybody wrote.
constexpr std::size_t kDeclarationBytes = 256;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string declaredXmlEncoding(std::string_view bytes) {
    std::string_view start = bytes.substr(0, kDeclarationBytes);
    if (start.starts_with("\xEF\xBB\xBF")) start.remove_prefix(3);
    // The blank after "<?xml" keeps out other instructions such as "<?xml-stylesheet".
    if (!start.starts_with("<?xml") || start.size() < 6 || !isSpace(start[5])) return {};
    const std::size_t end = start.find("?>");
    if (end == std::string_view::npos) return {};
    const std::string_view declaration = start.substr(0, end);
    const std::size_t name = declaration.find("encoding");
    if (name == std::string_view::npos) return {};
    std::size_t at = name + 8;
    auto skipSpace = [&] {
        while (at < declaration.size() && isSpace(declaration[at])) ++at;
    };
    skipSpace();
    if (at >= declaration.size() || declaration[at] != '=') return {};
    ++at;
    skipSpace();
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return {};
    // The value ends at the same kind of quote that opened it: encoding = 'UTF-8' gives "utf-8".
    const std::size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string_view::npos) return {};
    std::string encoding(declaration.substr(at + 1, close - at - 1));
    const auto first = encoding.find_first_not_of(" \t\r\n");
    // A value of blanks alone is erased whole here; the search in the next line then gives npos,
    // whose + 1 wraps to 0, a valid position in an empty string.
    encoding.erase(0, first == std::string::npos ? encoding.size() : first);
    encoding.erase(encoding.find_last_not_of(" \t\r\n") + 1);
    std::transform(encoding.begin(), encoding.end(), encoding.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return encoding;
}

}  // namespace platform
