/*
 * Sizes and converts Base64 buffers, with the length functions setting how much is written.
 * Encoding is handed to the property-list core, while decoding runs here group by group and stops
 * at the computed length, which is what cuts off the padding bytes.
 */
#include "PultaroApp/foundation/codecs/Base64.h"

#include <algorithm>
#include <stdexcept>

#include "platform/plist/Base64Core.h"

namespace pn {

size_t Base64EncodedLength(size_t inputLength) {
    // Rounds up without first adding to the length, which could wrap: 5 bytes give 1 + 1 = 2
    // groups, hence 8 characters.
    const size_t groups = inputLength / 3 + (inputLength % 3 != 0 ? 1 : 0);
    if (groups > SIZE_MAX / 4) throw std::length_error("Base64 input too long");
    return groups * 4;
}

void EncodeBase64(const uint8_t* input, size_t length, char* output) {
    plist::base64::encode(input, length, output);
}

std::string EncodeBase64(std::span<const uint8_t> input) {
    std::string out(Base64EncodedLength(input.size()), '\0');
    EncodeBase64(input.data(), input.size(), out.data());
    return out;
}

size_t Base64DecodedLength(std::string_view input) {
    const size_t groups = input.size() / 4;
    if (groups == 0) return 0;
    if (input.size() % 4 != 0) return groups * 3;
    const size_t n = input.size();
    // Tested before the last character, because "TQ==" ends in "=" as well: 3 - 2 = 1 byte.
    if (input[n - 2] == '=') return groups * 3 - 2;
    if (input[n - 1] == '=') return groups * 3 - 1;
    return groups * 3;
}

size_t DecodeBase64(std::string_view input, uint8_t* output, size_t capacity) {
    const size_t total = Base64DecodedLength(input);
    const size_t limit = total < capacity ? total : capacity;
    size_t written = 0;
    // The limit never exceeds three bytes per complete group, so input[g + k] stays inside the
    // text.
    for (size_t g = 0; written < limit; g += 4) {
        uint32_t v = 0;
        // Anything outside the alphabet, padding included, counts as 0.
        for (size_t k = 0; k < 4; ++k)
            v = v << 6 | uint32_t(std::max(plist::base64::valueOf(input[g + k]), 0));
        const uint8_t bytes[3] = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
        for (size_t k = 0; k < 3 && written < limit; ++k) output[written++] = bytes[k];
    }
    return written;
}

std::vector<uint8_t> DecodeBase64(std::string_view input) {
    std::vector<uint8_t> out(Base64DecodedLength(input));
    DecodeBase64(input, out.data(), out.size());
    return out;
}

}  // namespace pn
