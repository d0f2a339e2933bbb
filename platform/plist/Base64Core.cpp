/*
 * Turns each three bytes into four alphabet characters and pads a shorter tail; the caller
 * supplies room for encodedLength(length) characters.
 */
#include "platform/plist/Base64Core.h"

namespace plist::base64 {

void encode(const std::uint8_t* input, std::size_t length, char* output) {
    std::size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const std::uint32_t v =
            std::uint32_t(input[i]) << 16 | std::uint32_t(input[i + 1]) << 8 | input[i + 2];
        *output++ = kAlphabet[v >> 18];
        *output++ = kAlphabet[(v >> 12) & 0x3F];
        *output++ = kAlphabet[(v >> 6) & 0x3F];
        *output++ = kAlphabet[v & 0x3F];
    }
    // One or two bytes remain past this check; missing ones count as zero bits, so the single byte
    // 0x41 becomes "QQ==".
    const std::size_t rest = length - i;
    if (rest == 0) return;
    const std::uint32_t v =
        std::uint32_t(input[i]) << 16 | (rest == 2 ? std::uint32_t(input[i + 1]) << 8 : 0);
    *output++ = kAlphabet[v >> 18];
    *output++ = kAlphabet[(v >> 12) & 0x3F];
    *output++ = rest == 2 ? kAlphabet[(v >> 6) & 0x3F] : kPadding;
    *output = kPadding;
}

}  // namespace plist::base64
