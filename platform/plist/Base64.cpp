/*
 * Converts between bytes and Base64 text. Encoding sizes the string first and lets the shared core
 * fill it. Decoding looks up each character in a table built at compile time, gathers four sextets
 * into three bytes, and settles a short last group after the loop.
 */
#include "platform/plist/Base64.h"

#include <array>

#include "platform/plist/Base64Core.h"

namespace plist::detail {

namespace {

constexpr int kInvalid = -1;  // what base64::valueOf answers outside the alphabet
constexpr int kSkip = -2;
constexpr int kPad = -3;

constexpr std::array<int, 256> makeDecodeTable() {
    std::array<int, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = base64::valueOf(static_cast<char>(c));
    // These entries must follow the loop, which has marked them kInvalid.
    table[' '] = table['\t'] = table['\n'] = table['\r'] = kSkip;
    table[base64::kPadding] = kPad;
    return table;
}

constexpr std::array<int, 256> kDecode = makeDecodeTable();

}  // namespace

std::string base64Encode(const Data& data) {
    std::string out(base64::encodedLength(data.size()), '\0');
    base64::encode(data.data(), data.size(), out.data());
    return out;
}

std::optional<Data> base64Decode(std::string_view text) {
    Data out;
    out.reserve(text.size() / 4 * 3);
    unsigned bits = 0;
    int count = 0;    // sextets in the current group
    int padding = 0;  // '=' seen so far
    for (const char ch : text) {
        // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
        const int v = kDecode[static_cast<unsigned char>(ch)];
        if (v == kSkip) continue;
        if (v == kInvalid) return std::nullopt;
        if (v == kPad) {
            // Padding only completes a group that already holds two or three sextets.
            if (count + padding < 2 || count + padding >= 4) return std::nullopt;
            ++padding;
            continue;
        }
        if (padding > 0) return std::nullopt;
        bits = (bits << 6) | unsigned(v);
        if (++count == 4) {
            out.push_back(std::uint8_t(bits >> 16));
            out.push_back(std::uint8_t(bits >> 8));
            out.push_back(std::uint8_t(bits));
            bits = 0;
            count = 0;
        }
    }
    // Padding may be absent but not partial: "QQ" and "QQ==" both decode, "QQ=" does not.
    if (padding > 0 && count + padding != 4) return std::nullopt;
    if (count == 1) return std::nullopt;
    if (count == 2) {
        // Two sextets hold 12 bits, of which the low 4 are dropped: "QQ" gives 1040, and 1040 >> 4
        // is 65, the byte "A".
        out.push_back(std::uint8_t(bits >> 4));
    } else if (count == 3) {
        out.push_back(std::uint8_t(bits >> 10));
        out.push_back(std::uint8_t(bits >> 2));
    }
    return out;
}

}  // namespace plist::detail
