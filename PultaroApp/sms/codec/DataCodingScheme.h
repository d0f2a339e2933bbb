#pragma once
// The data-coding scheme octet of a received PDU, taken apart.

#include <cstdint>

#include "PultaroApp/sms/codec/DecodedPdu.h"

namespace pn::sms {

// The scheme's fields; groups 01xx (automatic deletion) read like their 00xx
// twins, unknown groups give dcstype 5 and nothing else.
DataCoding decodeDataCoding(std::uint8_t scheme);

}  // namespace pn::sms
