#include "platform/plist/XmlText.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace plist::detail {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool isXmlChar(char32_t c) {
    if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
    if (c <= 0xD7FF) return true;
    if (c < 0xE000) return false;  // surrogates
    if (c <= 0xFFFD) return true;
    return c >= 0x10000 && c <= 0x10FFFF;
}

struct Decoded {
    char32_t code;
    std::size_t length;
};

// One UTF-8 sequence at the start of `s`, rejecting overlong forms,
// surrogates and values past U+10FFFF.
std::optional<Decoded> decodeUtf8(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(0);
    if (b0 < 0x80) return Decoded{b0, 1};
    std::size_t length;
    char32_t code;
    char32_t minimum;
    if ((b0 & 0xE0) == 0xC0) {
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
        code = (code << 6) | (byte(i) & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    return Decoded{code, length};
}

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

std::optional<char32_t> characterReference(std::string_view body) {
    // body is what stands between "&#" and ";".
    int base = 10;
    if (!body.empty() && body[0] == 'x') {
        base = 16;
        body.remove_prefix(1);
    }
    if (body.empty() || body.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, base);
    if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
    return static_cast<char32_t>(value);
}

}  // namespace

std::string xmlTextProblem(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto d = decodeUtf8(text.substr(i));
        if (!d) return "byte " + std::to_string(i) + " is not valid UTF-8";
        if (!isXmlChar(d->code)) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(d->code));
            return "character U+" + std::string(hex) + " at byte " + std::to_string(i) +
                   " cannot be carried by XML";
        }
        i += d->length;
    }
    return {};
}

void appendEscaped(std::string& out, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto d = decodeUtf8(text.substr(i));
        if (!d) {
            out += kReplacement;
            ++i;
            continue;
        }
        switch (d->code) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                if (isXmlChar(d->code)) {
                    out.append(text.substr(i, d->length));
                } else {
                    out += kReplacement;
                }
        }
        i += d->length;
    }
}

bool appendUnescaped(std::string& out, std::string_view raw, std::string& error) {
    std::size_t i = 0;
    while (i < raw.size()) {
        const std::size_t amp = raw.find('&', i);
        out.append(raw.substr(i, amp == std::string_view::npos ? std::string_view::npos : amp - i));
        if (amp == std::string_view::npos) return true;
        // Entity names and character references are short; a bounded search
        // keeps a text full of stray ampersands linear.
        const std::size_t semi = raw.substr(amp, 12).find(';');
        if (semi == std::string_view::npos) {
            error = "'&' that starts no known reference";
            return false;
        }
        const std::string_view name = raw.substr(amp + 1, semi - 1);
        if (name == "lt") {
            out += '<';
        } else if (name == "gt") {
            out += '>';
        } else if (name == "amp") {
            out += '&';
        } else if (name == "quot") {
            out += '"';
        } else if (name == "apos") {
            out += '\'';
        } else if (!name.empty() && name[0] == '#') {
            auto c = characterReference(name.substr(1));
            if (!c || !isXmlChar(*c)) {
                error = "bad character reference '&" + std::string(name) + ";'";
                return false;
            }
            appendUtf8(out, *c);
        } else {
            error = "reference to undeclared entity '&" + std::string(name) + ";'";
            return false;
        }
        i = amp + semi + 1;
    }
    return true;
}

}  // namespace plist::detail
