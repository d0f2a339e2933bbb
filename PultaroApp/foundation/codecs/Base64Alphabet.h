#pragma once
// The standard Base64 alphabet shared by the strict and the tolerant codecs.

#include <cstdint>

namespace pn {

inline constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The character's value in the alphabet, or -1.
constexpr int base64ValueOrInvalid(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// The character's value, with anything outside the alphabet (padding included) as 0.
constexpr uint32_t base64Value(char c) {
    const int v = base64ValueOrInvalid(c);
    return v < 0 ? 0 : uint32_t(v);
}

}  // namespace pn
