#pragma once
// The parts of a long message made one: their user data joined before it is
// read as text, so that a character the sender's equipment split between
// two parts (an escape and its letter, the halves of a surrogate pair) comes
// out whole. Stored and flash messages are joined this one way.

#include <vector>

#include "PultaroApp/sms/codec/DecodedPdu.h"

namespace pn::sms {

// The parts, in part order, as one message: the first part's sender, times
// and coding; the user data (and 8-bit data) of all joined, a UCS-2 part's
// odd last octet left out, and its text. Parts in different alphabets or
// naming different national-language tables, or whose user data is unknown
// (alphabet -1: a part kept only as text), join by their texts. No
// concatenation element remains. An empty list gives an empty deliver.
DecodedPdu joinedParts(const std::vector<DecodedPdu>& parts);

}  // namespace pn::sms
