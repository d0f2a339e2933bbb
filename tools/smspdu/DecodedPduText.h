#pragma once
// A decoded PDU as "name: value" lines, for people and scripts.

#include <QString>

#include "PultaroApp/sms/codec/DecodedPdu.h"

namespace smspdu {

// One field a line, in a fixed order; fields the PDU lacks are left out. The
// text's backslashes, newlines and carriage returns are escaped, so that it
// stays on its line.
QString decodedPduText(const pn::sms::DecodedPdu& pdu);

}  // namespace smspdu
