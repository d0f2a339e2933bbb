#pragma once
// The codec of passwords stored in profile and Wi-Fi files. It only keeps
// them from being read at a glance: the key ships inside the program, so
// anyone holding a stored file and the program can recover the password.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pn {

// The built-in key. Stored files written with any other key cannot be read.
extern const std::string_view PNDefaultPassword;

// Byte i becomes itself XOR key byte (i mod key length), except that a byte
// equal to its key byte stays as it is, so that no output byte is ever 0.
// Applied twice with the same key it restores any input without zero bytes.
// Throws std::invalid_argument for an empty key.
std::vector<uint8_t> xorWithKey(std::span<const uint8_t> input, std::string_view key);

namespace ObfuscatedPassword {

// The text's UTF-8 bytes through xorWithKey, then Base64 with every "="
// written as "*". "" for "".
std::string encodeWithKey(std::string_view text, std::string_view key);

// The inverse of encodeWithKey; nothing for a text encodeWithKey would not
// have written (damaged, or plain Base64 without the key) or whose result is
// not valid UTF-8 (for instance text written with another key). "" for "".
// A text written with another key, or without one, that happens to decode
// to valid UTF-8 cannot be told from a good one here.
std::optional<std::string> decodeWithKey(std::string_view encoded, std::string_view key);

// The two forms every caller uses, with PNDefaultPassword.
std::string defaultEncode(std::string_view text);
std::optional<std::string> defaultDecode(std::string_view encoded);

}  // namespace ObfuscatedPassword
}  // namespace pn
