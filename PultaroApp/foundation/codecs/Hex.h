#pragma once
// Hexadecimal text to and from bytes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pn {

// Two lower-case digits per byte, high half first; "" for no bytes.
std::string hexString(std::span<const uint8_t> data);

// As hexString, but nothing at all for no bytes.
std::optional<std::string> hexadecimalRepresentation(std::span<const uint8_t> data);

// One byte per pair of characters, first character the high half. An odd
// length reads as if a "0" stood in front; characters that are not hex
// digits count as 0.
std::vector<uint8_t> dataWithHexString(std::string_view text);

// The value of a hex digit (either case), 0 for any other character.
uint8_t hexDigitValue(char c);

}  // namespace pn
