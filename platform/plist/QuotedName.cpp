#include "platform/plist/QuotedName.h"

#include <cstdio>

#include "platform/plist/Utf8.h"

namespace plist {

namespace {

// Characters that print nothing, or move or reorder the text around them: in
// a log they could hide or disguise what a name really is.
bool isInvisible(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB);
}

void appendAscii(std::string& out, char c) {
    switch (c) {
        case '"':
        case '\\':
            out += '\\';
            out += c;
            return;
        case '\t':
            out += "\\t";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        default:
            break;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
        out += c;
        return;
    }
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02x", byte);
    out += escape;
}

}  // namespace

std::string quotedName(std::string_view name) {
    std::string out = "\"";
    std::size_t at = 0;
    while (at < name.size()) {
        const std::optional<Utf8Sequence> sequence = decodeUtf8Sequence(name.substr(at));
        const std::size_t length = sequence ? sequence->length : 1;
        if (at + length > kQuotedNameBytes) break;  // never half a character
        if (!sequence || sequence->code < 0x80) {
            appendAscii(out, name[at]);  // a byte that is no character is escaped as a byte
        } else if (isInvisible(sequence->code)) {
            char escape[12];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(sequence->code));
            out += escape;
        } else {
            out.append(name.substr(at, length));
        }
        at += length;
    }
    out += '"';
    if (at < name.size()) out += "... (" + std::to_string(name.size()) + " bytes)";
    return out;
}

}  // namespace plist
