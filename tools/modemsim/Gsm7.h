// The GSM 7-bit alphabet in the simulator's byte-string forms, over the
// application's own table and packing (PultaroApp/foundation/codecs/Gsm7.h),
// so both ends of the serial line speak the same alphabet.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace modemsim {

// Septet values of the text, extension characters as the escape 0x1B and their value;
// none when a character has no GSM form.
std::optional<std::string> gsm7FromText(std::u32string_view text);
// Characters of the septets (the high bit of each byte ignored); an unknown extension value reads
// as a space.
std::u32string gsm7ToText(std::string_view septets);

// Packs septets into octets, first septet in the low bits of the first octet.
std::string gsm7Pack(std::string_view septets);
// As gsm7Pack, for texts sent without their septet count (USSD): seven fill bits are a CR, and a
// final CR on an octet boundary is doubled, so the receiver reads neither as text.
std::string gsm7PackWithCarriageReturnFill(std::string_view septets);
// Unpacks `count` septets from packed octets; none when the octets are too few.
std::optional<std::string> gsm7Unpack(std::string_view octets, size_t count);

}  // namespace modemsim
