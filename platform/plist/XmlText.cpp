/*
 * Decides which characters XML can carry and converts text to and from its escaped form. isXmlChar
 * is the shared rule: xmlTextProblem reports a character that breaks it, appendEscaped replaces
 * it, and appendUnescaped refuses a reference to it. appendUnescaped copies the text between
 * references unchecked, so its caller has to run xmlTextProblem on the result.
 */
#include "platform/plist/XmlText.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/plist/Utf8.h"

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

// Gives the bare number, "x20AC" as 0x20AC and "65" as 65; whether it is a character XML allows is
// for the caller to test.
std::optional<char32_t> characterReference(std::string_view body) {
    // body is what stands between "&#" and ";".
    int base = 10;
    if (!body.empty() && body[0] == 'x') {
        base = 16;
        body.remove_prefix(1);
    }
    // Eight digits fit in 32 bits in either base, the largest being FFFFFFFF.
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
        auto d = decodeUtf8Sequence(text.substr(i));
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
        auto d = decodeUtf8Sequence(text.substr(i));
        if (!d) {
            out += kReplacement;
            // Moves on by one byte only, so that decoding resumes at the next possible start. A
            // text cut off after E2 82 yields two replacement characters.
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
            // XML forbids a literal "]]>" in content, and escaping every '>' rules it out.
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

// On failure out keeps what was appended before the bad reference, so the caller must discard it.
bool appendUnescaped(std::string& out, std::string_view raw, std::string& error) {
    std::size_t i = 0;
    while (i < raw.size()) {
        const std::size_t amp = raw.find('&', i);
        out.append(raw.substr(i, amp == std::string_view::npos ? std::string_view::npos : amp - i));
        if (amp == std::string_view::npos) return true;
        // Entity names and character references are short; a bounded search
        // keeps a text full of stray ampersands linear.
        const std::size_t semi = raw.substr(amp, 12).find(';');
        // The window of 12 characters just holds the longest form characterReference accepts:
        // "&#x", eight digits and ";".
        if (semi == std::string_view::npos) {
            error = "'&' that starts no known reference";
            return false;
        }
        // semi counts from the ampersand: in "&lt;" it is 3, so the name has 2 characters.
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
                error = "bad character reference";  // never quoted: it may be part of a password
                return false;
            }
            appendUtf8(out, *c);
        } else {
            error = "reference to an undeclared entity";
            return false;
        }
        // Resumes after the semicolon, so expanded text is not scanned again: "&amp;lt;" yields
        // "&lt;", not "<".
        i = amp + semi + 1;
    }
    return true;
}

}  // namespace plist::detail
