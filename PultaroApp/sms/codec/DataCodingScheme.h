#pragma once
// The data-coding scheme octet of a received PDU, taken apart.

#include <cstdint>

#include "PultaroApp/sms/codec/DecodedPdu.h"

namespace pn::sms {

// The scheme's fields; groups 01xx (automatic deletion) read like their 00xx
// twins. The message-waiting group to discard (dcstype 1) and the reserved
// groups 1000 to 1011 (dcstype 5, nothing else given) carry text in the
// default alphabet, GSM 7-bit.
DataCoding decodeDataCoding(std::uint8_t scheme);

}  // namespace pn::sms
