#pragma once
// A record of the SIM's own-number file EF_MSISDN (3GPP TS 31.102 / 51.011):
// an alpha identifier of X octets, then 14 octets: the length of what follows
// (TON/NPI and number), TON/NPI, ten octets of BCD digits (low half first,
// "F" filler), the capability and the extension identifiers.

#include <QByteArray>
#include <QString>
#include <optional>

namespace pn::answers {

struct MsisdnRecord {
    int tonNpi = 0;  // type of number and numbering plan
    QString number;  // the digits; "+" in front for an international number
};

// None for an empty record (length 0xFF), one shorter than 14 octets, a length
// outside 2 to 11, or digits that are not digits, "*" or "#".
std::optional<MsisdnRecord> parseMsisdnRecord(const QByteArray& record);

}  // namespace pn::answers
