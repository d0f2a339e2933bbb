#pragma once
// The SIM's ICCID as its identity file (2FE2) stores it: decimal digits in
// swapped nibbles (the low nibble holds the first digit of each pair), the
// unused nibbles at the end set to F.

#include <QByteArray>
#include <QString>
#include <optional>

// The ICCID's digits; none when the file holds no digit, a nibble other
// than 0 to 9 comes before the F padding, or a digit follows the padding.
std::optional<QString> decodeIccid(const QByteArray& file);
