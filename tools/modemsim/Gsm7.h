// The GSM 7-bit default alphabet with its extension table, and septet packing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace modemsim {

// Septet values of the text, extension characters as the escape 0x1B and their value;
// none when a character has no GSM form.
std::optional<std::string> gsm7FromText(std::u32string_view text);
// Characters of the septets; an unknown extension value reads as a space, as the alphabet says.
std::u32string gsm7ToText(std::string_view septets);

// Packs septets into octets, first septet in the low bits of the first octet.
std::string gsm7Pack(std::string_view septets);
// Unpacks `count` septets from packed octets; none when the octets are too few.
std::optional<std::string> gsm7Unpack(std::string_view octets, size_t count);

}  // namespace modemsim
