/*
 * Decodes and encodes UTF-8 one sequence at a time. decodeUtf8Sequence holds all the validity
 * rules; decodeUtf8 and isValidUtf8 repeat it over a shrinking view and stop at the first failure,
 * so both accept the same texts, the empty one included.
 */
#include "platform/plist/Utf8.h"

namespace plist {

std::optional<Utf8Sequence> decodeUtf8Sequence(std::string_view s) {
    if (s.empty()) return std::nullopt;
    // char may be signed; without the cast a byte such as 0xE2 could be negative and pass the
    // ASCII test.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) return Utf8Sequence{b0, 1};
    std::size_t length;
    char32_t code;
    char32_t minimum;
    if ((b0 & 0xE0) == 0xC0) {
        // minimum is the smallest code that needs this length. The bytes C0 AF decode to 0x2F,
        // below 0x80, and are refused as an overlong form.
        length = 2, code = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, code = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, code = b0 & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (s.size() < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (byte(i) & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    return Utf8Sequence{code, length};
}

std::optional<std::u32string> decodeUtf8(std::string_view bytes) {
    std::u32string codes;
    while (!bytes.empty()) {
        const auto sequence = decodeUtf8Sequence(bytes);
        if (!sequence) return std::nullopt;
        codes.push_back(sequence->code);
        bytes.remove_prefix(sequence->length);
    }
    return codes;
}

bool isValidUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const auto sequence = decodeUtf8Sequence(bytes);
        if (!sequence) return false;
        bytes.remove_prefix(sequence->length);
    }
    return true;
}

// Checks nothing, so a surrogate would come out as three bytes that decodeUtf8Sequence refuses.
// U+00E9 becomes C3 A9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace plist
