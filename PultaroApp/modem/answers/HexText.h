#pragma once
// Texts that modems and SIM files carry as hexadecimal digits: octets, UCS2
// (UTF-16 big-endian) and the semi-octet digits of dialling numbers. Strict:
// anything that is not exactly what it claims to be is refused, so that a
// caller can fall back to the raw text instead of showing garbage.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

namespace pn::answers {

// The octets of an even number of hexadecimal digits (either case); none for
// an odd count or any other character. Empty text gives no octets.
std::optional<QByteArray> octetsOfHex(QStringView hex);

// The text of UCS2 hexadecimal: four digits per UTF-16 unit, big-endian. None
// when the digits are not whole units or a surrogate stands unpaired.
std::optional<QString> textOfUcs2Hex(QStringView hex);

// A text read from the port as Latin-1 (one character per byte): its UTF-8
// reading when the bytes are valid UTF-8, else the Latin-1 text as it is.
QString textOfLatin1Bytes(QStringView text);

}  // namespace pn::answers
