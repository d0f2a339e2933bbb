#pragma once
// The address fields of a PDU: the service centre's and the sender's or
// recipient's (length, type of address, semi-octet digits or packed GSM 7-bit name).

#include <QString>
#include <cstdint>
#include <span>

#include "PultaroApp/sms/codec/DecodedPdu.h"

namespace pn::sms {

// Type of number (0 international ... 4 alphanumeric ... 7) from bits 6..4 of
// the type-of-address octet.
int typeOfNumber(std::uint8_t typeOfAddress);

// Numbering plan code (0 to 7) from bits 3..0 of the type-of-address octet.
int numberingPlan(std::uint8_t typeOfAddress);

// Semi-octet digits, low half of each octet first, at most `count` of them:
// 0-9, then "*", "#", "a", "b", "c" for 0xA to 0xE; 0xF is filler and dropped.
QString semiOctetDigits(std::span<const std::uint8_t> octets, std::size_t count);

// An originating or recipient address: `semiOctets` is the length field (the
// number of useful semi-octets), `value` the (semiOctets + 1) / 2 octets after
// the type of address. An alphanumeric name is exactly the semiOctets * 4 / 7
// septets its length gives.
AddressInfo decodeAddress(std::uint8_t semiOctets, std::uint8_t typeOfAddress,
                          std::span<const std::uint8_t> value);

// A name an earlier reading of an alphanumeric address gave, read again as
// decodeAddress reads it now: its septets packed into the whole octets they
// fill, with the length of those octets, which is the length that let an
// earlier reading take a seven-letter name's fill bits for a final "@". A
// name that is no GSM 7-bit text, or too long for an address, stays as it is.
QString alphanumericNameReadAgain(const QString& name);

}  // namespace pn::sms
