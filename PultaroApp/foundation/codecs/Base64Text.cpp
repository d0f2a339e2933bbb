/*
 * Wraps the plain encoder for text output and reads such text back with its own loop. DecodeBase64
 * takes characters by position, so a line feed would shift its groups; the reader here gathers
 * valid six-bit values until it has four, whatever lies between them.
 */
#include "PultaroApp/foundation/codecs/Base64Text.h"

#include <algorithm>

#include "PultaroApp/foundation/codecs/Base64.h"
#include "logcore/LCLogMacros.h"
#include "platform/plist/Base64Core.h"

namespace pn {

std::string base64EncodingWithLineLength(std::span<const uint8_t> data, unsigned lineLength) {
    const std::string plain = EncodeBase64(data);
    if (lineLength == 0) return plain;
    std::string out;
    out.reserve(plain.size() + plain.size() / lineLength + 1);
    unsigned column = 0;
    // Groups are never split: with a line length of 6 the feed comes after 8 characters. A last
    // group that fills its line gets one too.
    for (size_t i = 0; i < plain.size(); i += 4) {
        out.append(plain, i, 4);
        column += 4;
        if (column >= lineLength) {
            out.push_back('\n');
            column = 0;
        }
    }
    return out;
}

std::string encodeBase64(std::span<const uint8_t> data) {
    // Without a zero byte the search ends at the end and everything is encoded; the bytes 41 00 42
    // give just "QQ==".
    const size_t length = size_t(std::find(data.begin(), data.end(), uint8_t(0)) - data.begin());
    const std::string encoded = EncodeBase64(data.first(length));
    LC_LOG_VERBOSE("ENCODE: size before %zu after %zu", length, encoded.size());
    return encoded;
}

std::vector<uint8_t> dataWithBase64EncodedString(std::string_view text) {
    std::vector<uint8_t> out;
    // A separate pass, so that a late non-ASCII byte yields no data rather than a partial result.
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return out;
    }
    out.reserve(text.size() / 4 * 3 + 2);
    uint32_t values[4];
    size_t pending = 0;
    bool padded = false;
    for (char c : text) {
        if (c == plist::base64::kPadding) {
            padded = true;
            break;
        }
        const int v = plist::base64::valueOf(c);
        if (v < 0) continue;
        values[pending++] = uint32_t(v);
        if (pending == 4) {
            const uint32_t w = values[0] << 18 | values[1] << 12 | values[2] << 6 | values[3];
            out.insert(out.end(), {uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)});
            pending = 0;
        }
    }
    if (!padded || pending == 0) return out;
    // Padding met: what is pending completes the data. A lone value before "="
    // is malformed; it still gives the byte its six bits start.
    for (size_t k = pending; k < 4; ++k) values[k] = 0;
    const uint32_t w = values[0] << 18 | values[1] << 12 | values[2] << 6 | values[3];
    out.push_back(uint8_t(w >> 16));
    // Three values hold 18 bits, enough for a second byte; two hold 12, enough for one.
    if (pending == 3) out.push_back(uint8_t(w >> 8));
    return out;
}

}  // namespace pn
