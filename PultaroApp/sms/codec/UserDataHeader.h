#pragma once
// The user-data header of a received PDU: its information elements, of which
// concatenation and the national-language tables matter here.

#include <cstdint>
#include <optional>
#include <span>

#include "PultaroApp/sms/codec/DecodedPdu.h"

namespace pn::sms {

// The concatenation element (8-bit reference, identifier 0x00, or 16-bit,
// identifier 0x08) among the header's elements (the octets after the header
// length octet). None when there is none, or when its part number is 0 or
// above the total (such an element is to be ignored). An element whose length
// runs past the header's end makes the header malformed: `malformed` is set.
std::optional<MultipartInfo> concatenationElement(std::span<const std::uint8_t> elements,
                                                  bool* malformed = nullptr);

// The national-language tables the header's elements name: the single-shift
// element (identifier 0x24) and the locking-shift element (0x25), one octet
// each, the first of each kind counting. The defaults when there is none.
gsm7::ShiftTables nationalLanguageTables(std::span<const std::uint8_t> elements);

}  // namespace pn::sms
