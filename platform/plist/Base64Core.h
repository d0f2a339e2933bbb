#pragma once
// The one Base64 core of the tree: the standard alphabet with "=" padding,
// its reverse lookup and the encoder. The readers built on it differ only in
// what they forgive (the plist reader is strict, the application's readers
// tolerant), so each keeps its own loop over this lookup.

#include <cstddef>
#include <cstdint>

namespace plist::base64 {

inline constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr char kPadding = '=';

// The character's value in the alphabet, or -1 (padding included).
constexpr int valueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// 4 * ceil(length / 3): the characters encode() writes.
constexpr std::size_t encodedLength(std::size_t length) { return (length + 2) / 3 * 4; }

// Writes encodedLength(length) characters, padded, without terminator or
// line breaks.
void encode(const std::uint8_t* input, std::size_t length, char* output);

}  // namespace plist::base64
