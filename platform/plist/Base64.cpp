#include "platform/plist/Base64.h"

#include <array>

namespace plist::detail {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int kInvalid = -1;
constexpr int kSkip = -2;
constexpr int kPad = -3;

constexpr std::array<int, 256> makeDecodeTable() {
    std::array<int, 256> table{};
    for (int& t : table) t = kInvalid;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = int(i);
    table[' '] = table['\t'] = table['\n'] = table['\r'] = kSkip;
    table['='] = kPad;
    return table;
}

constexpr std::array<int, 256> kDecode = makeDecodeTable();

}  // namespace

std::string base64Encode(const Data& data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        const unsigned n = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    const std::size_t rest = data.size() - i;
    if (rest > 0) {
        const unsigned n = (data[i] << 16) | (rest == 2 ? data[i + 1] << 8 : 0);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<Data> base64Decode(std::string_view text) {
    Data out;
    out.reserve(text.size() / 4 * 3);
    unsigned bits = 0;
    int count = 0;    // sextets in the current group
    int padding = 0;  // '=' seen so far
    for (const char ch : text) {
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
    if (padding > 0 && count + padding != 4) return std::nullopt;
    if (count == 1) return std::nullopt;
    if (count == 2) {
        out.push_back(std::uint8_t(bits >> 4));
    } else if (count == 3) {
        out.push_back(std::uint8_t(bits >> 10));
        out.push_back(std::uint8_t(bits >> 2));
    }
    return out;
}

}  // namespace plist::detail
