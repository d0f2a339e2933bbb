/*
 * Converts text fields between UTF-8 and the bytes sent on the line, with code points as the
 * middle form. The two directions treat bad input differently: encoding puts '?' for what it can't
 * express, while decoding returns none, so a caller can reject the field.
 */
#include "tools/modemsim/Charset.h"

#include "tools/modemsim/Gsm7.h"
#include "tools/modemsim/Text.h"

namespace modemsim {

std::optional<Charset> charsetFromName(std::string_view name) {
    std::string upper = toUpper(name);
    if (upper == "GSM") return Charset::Gsm;
    if (upper == "IRA") return Charset::Ira;
    if (upper == "UCS2") return Charset::Ucs2;
    return std::nullopt;
}

std::string_view charsetName(Charset charset) {
    switch (charset) {
        case Charset::Gsm:
            return "GSM";
        case Charset::Ira:
            return "IRA";
        case Charset::Ucs2:
            return "UCS2";
    }
    // Reached only by a value outside the enumerators.
    return "IRA";
}

std::string utf8ToUcs2Hex(std::string_view utf8) {
    // Malformed UTF-8 turns the whole text into a single "?", not just its bad bytes.
    std::u32string text = decodeUtf8(utf8).value_or(U"?");
    std::string units;
    auto push = [&units](char32_t unit) {
        units.push_back(static_cast<char>((unit >> 8) & 0xFF));
        units.push_back(static_cast<char>(unit & 0xFF));
    };
    for (char32_t c : text) {
        // Code points past 16 bits become a surrogate pair. For U+1F600, v is 0xF600: the high
        // unit is 0xD800 + 0x3D, the low one 0xDC00 + 0x200, giving "D83DDE00".
        if (c >= 0x10000) {
            char32_t v = c - 0x10000;
            push(0xD800 + (v >> 10));
            push(0xDC00 + (v & 0x3FF));
        } else {
            push(c);
        }
    }
    return toHex(units);
}

std::optional<std::string> ucs2HexToUtf8(std::string_view hex) {
    std::optional<std::string> bytes = fromHex(hex);
    // Each unit takes two bytes, so the hex digits must come in fours.
    if (!bytes || bytes->size() % 2 != 0) return std::nullopt;
    std::u32string text;
    for (size_t i = 0; i < bytes->size(); i += 2) {
        char32_t unit =
            (static_cast<unsigned char>((*bytes)[i]) << 8) | static_cast<unsigned char>((*bytes)[i + 1]);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate needs a whole low one after it; a cut or unpaired surrogate makes
            // the text invalid.
            if (i + 3 >= bytes->size()) return std::nullopt;
            char32_t low = (static_cast<unsigned char>((*bytes)[i + 2]) << 8) |
                           static_cast<unsigned char>((*bytes)[i + 3]);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            text.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            // Skips the low unit; the loop's own step skips the high one.
            i += 2;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return std::nullopt;
        } else {
            text.push_back(unit);
        }
    }
    return encodeUtf8(text);
}

std::string encodeText(Charset charset, std::string_view utf8) {
    std::u32string text = decodeUtf8(utf8).value_or(U"?");
    switch (charset) {
        case Charset::Ucs2:
            return utf8ToUcs2Hex(utf8);
        case Charset::Gsm: {
            std::string out;
            // Converted one character at a time, so one that the alphabet lacks costs a single '?'
            // and not the whole text.
            for (char32_t c : text) out += gsm7FromText(std::u32string(1, c)).value_or("?");
            return out;
        }
        case Charset::Ira: {
            std::string out;
            for (char32_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
            return out;
        }
    }
    return std::string(utf8);
}

std::optional<std::string> decodeText(Charset charset, std::string_view bytes) {
    switch (charset) {
        case Charset::Ucs2:
            return ucs2HexToUtf8(bytes);
        case Charset::Gsm: {
            // Septet values end at 0x7F, so a byte with the top bit set can't be valid.
            for (unsigned char c : bytes)
                if (c >= 0x80) return std::nullopt;
            return encodeUtf8(gsm7ToText(bytes));
        }
        case Charset::Ira: {
            for (unsigned char c : bytes)
                if (c >= 0x80) return std::nullopt;
            return std::string(bytes);
        }
    }
    return std::nullopt;
}

}  // namespace modemsim
