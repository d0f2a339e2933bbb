/*
 * Walks the bytes one sequence at a time: the lead byte sets the length and narrows the second
 * byte's range, and the first violation answers false.
 */
#include "PultaroApp/foundation/codecs/Utf8.h"

#include <cstdint>

namespace pn {

bool isValidUtf8(std::string_view bytes) {
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const uint8_t b = uint8_t(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t extra;
        uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            // E0 80 to E0 9F would start overlong forms, and ED A0 to ED BF surrogates.
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // The count n - i includes the lead byte: a final E2 82 gives 2 <= 2 and is refused
        // unread.
        if (n - i <= extra) return false;
        const uint8_t second = uint8_t(bytes[i + 1]);
        if (second < low || second > high) return false;
        for (size_t k = 2; k <= extra; ++k) {
            if ((uint8_t(bytes[i + k]) & 0xC0) != 0x80) return false;
        }
        i += extra + 1;
    }
    return true;
}

}  // namespace pn
