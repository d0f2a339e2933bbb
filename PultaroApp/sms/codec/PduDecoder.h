#pragma once
// Taking a received PDU apart: pure functions over its hexadecimal text
// (service-centre field first). Every offset is checked against the text's
// length; a PDU cut short or not hexadecimal is refused, never read past its end.

#include <QString>
#include <QStringView>
#include <optional>

#include "PultaroApp/sms/codec/DecodedPdu.h"

namespace pn::sms {

// The deliver or status report (a report whose status has no notice, the
// centre still trying, has an empty text); none (with the reason) for any
// other kind of PDU or a malformed PDU.
std::optional<DecodedPdu> decodePdu(QStringView hex, QString* reason = nullptr);

// The sender of a deliver, or the recipient of a status report, read alone:
// a PDU refused further on (user data longer than allowed, a header that
// runs past it) still names who sent it. None when the PDU is of another
// kind or is malformed before the address ends.
std::optional<AddressInfo> decodePduSender(QStringView hex);

// The text of user data (see DecodedPdu::userData) in the alphabet: GSM
// 7-bit (read with the national-language tables) or UCS-2; empty for any
// other alphabet.
QString userDataText(int alphabet, const QByteArray& userData, gsm7::ShiftTables shiftTables = {});

}  // namespace pn::sms
