#pragma once
// The user-data header of a received PDU: its information elements, of which
// only concatenation matters here.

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

}  // namespace pn::sms
