/*
 * Converts bytes to lower-case hexadecimal and back, high half first. Reading never fails: a
 * character that is no digit silently becomes 0.
 */
#include "PultaroApp/foundation/codecs/Hex.h"

namespace pn {

std::string hexString(std::span<const uint8_t> data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (uint8_t b : data) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    return out;
}

// Lets a caller tell "no data" from text, where hexString would give an empty string.
std::optional<std::string> hexadecimalRepresentation(std::span<const uint8_t> data) {
    if (data.empty()) return std::nullopt;
    return hexString(data);
}

uint8_t hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return uint8_t(c - '0');
    if (c >= 'a' && c <= 'f') return uint8_t(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return uint8_t(c - 'A' + 10);
    return 0;
}

std::vector<uint8_t> dataWithHexString(std::string_view text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() / 2 + 1);
    size_t i = 0;
    // An odd first digit makes a byte of its own: "abc" gives 0a bc. gsm7::decodeHex cuts its text
    // to an even length beforehand, so it never gets here.
    if (text.size() % 2 != 0) {
        out.push_back(hexDigitValue(text[0]));
        i = 1;
    }
    for (; i + 1 < text.size(); i += 2) {
        out.push_back(uint8_t(hexDigitValue(text[i]) << 4 | hexDigitValue(text[i + 1])));
    }
    return out;
}

}  // namespace pn
