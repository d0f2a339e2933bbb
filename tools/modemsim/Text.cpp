/*
 * Converts byte strings to and from hexadecimal, UTF-8 code points and backslash escapes, with a
 * few character tests beside them. The functions keep no state: they read the view they are given
 * and build their result afresh, so they can be called in any order. The decoding directions
 * return none at the first malformed piece, and a caller never receives a partly decoded result.
 * The encoding directions have no failure result. fromHex and unescape read digits through the
 * same helper, which is why both take either letter case.
 */
#include "tools/modemsim/Text.h"

#include <cctype>

namespace modemsim {

namespace {

// Returns -1 for a character that is no hex digit; callers must test for it before combining two
// digits.
int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string toUpper(std::string_view text) {
    std::string out(text);
    // std::toupper is undefined for negative values other than EOF, so the cast to unsigned char
    // is needed where char is signed.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    // A text shorter than the prefix can't match. An empty prefix matches every text.
    if (text.size() < prefix.size()) return false;
    return toUpper(text.substr(0, prefix.size())) == toUpper(prefix);
}

bool isDigits(std::string_view text) {
    // Without this test the loop would accept an empty text. Signs and spaces are refused too, so
    // "+1" is not digits.
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string toHex(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Reading the bytes as unsigned keeps b >> 4 within 0 to 15; a negative char would index
    // before the table.
    for (unsigned char b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0F]);
    }
    return out;
}

std::optional<std::string> fromHex(std::string_view hex) {
    // The loop reads digits in pairs, so an odd length would run past the end. An empty text
    // passes and gives an empty string, not none.
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = hexDigitValue(hex[i]);
        int lo = hexDigitValue(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // The first digit is the high half: "4A" gives 4 * 16 + 10 = 74, the letter J.
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

std::optional<std::u32string> decodeUtf8(std::string_view text) {
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the number of continuation bytes, and the bits below them
        // start the code point. A stray continuation byte (10xxxxxx) matches no case and ends the
        // decoding.
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            return std::nullopt;
        }
        // i + extra is the index of the sequence's last byte, so a text cut off inside a character
        // is refused before the loop reads past its end.
        if (i + extra >= text.size()) return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cont = static_cast<unsigned char>(text[i + k]);
            if ((cont & 0xC0) != 0x80) return std::nullopt;
            // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes (3 << 6) |
            // 0x29 = 0xE9.
            cp = (cp << 6) | (cont & 0x3F);
        }
        static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        // Indexed by the continuation count, the table holds the smallest value that needs that
        // length. C0 80 decodes to 0, below 0x80, and is refused as overlong.
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// Takes the shortest form for each value: 0x20AC falls in the three-byte range and becomes E2 82
// AC. Values are not checked, so the caller must pass valid code points, such as decodeUtf8
// returns.
std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        // Steps onto the character after the backslash; a backslash at the very end has none and
        // makes the text malformed.
        if (++i >= text.size()) return std::nullopt;
        switch (text[i]) {
            case 'r':
                out.push_back('\r');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'e':
                out.push_back('\x1B');
                break;
            case '\\':
                out.push_back('\\');
                break;
            case '"':
                out.push_back('"');
                break;
            case 'x': {
                // i stands on the x here, so both digits must exist at i + 1 and i + 2.
                if (i + 2 >= text.size()) return std::nullopt;
                int hi = hexDigitValue(text[i + 1]);
                int lo = hexDigitValue(text[i + 2]);
                if (hi < 0 || lo < 0) return std::nullopt;
                out.push_back(static_cast<char>(hi * 16 + lo));
                // Moves onto the second digit; the loop's own increment then passes it.
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

std::string escape(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        switch (c) {
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case 0x1B:
                out += "\\e";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            default:
                // Bytes outside printable ASCII always take two hex digits, because unescape reads
                // exactly two. The UTF-8 bytes C3 A9 come out as \xc3\xa9.
                if (c >= 0x20 && c < 0x7F) {
                    out.push_back(static_cast<char>(c));
                } else {
                    static const char digits[] = "0123456789abcdef";
                    out += "\\x";
                    out.push_back(digits[c >> 4]);
                    out.push_back(digits[c & 0x0F]);
                }
        }
    }
    return out;
}

}  // namespace modemsim
