#pragma once
// The SIM files behind the home-zone service: the service table's multi-zone
// bits and the zone record (flags, then the zone name's octets as
// hexadecimal, "FF" filled).

#include <QString>
#include <QStringView>
#include <optional>

namespace pn::answers {

// Byte n of a hexadecimal text (characters 2n and 2n+1); none when n is
// negative, the text is too short or the two characters are not hex digits.
std::optional<int> byteValueInHexString(QStringView hex, int n);

// 10 or 30 when the SIM offers multiple zones, 0 or 20 when it does not;
// -1 when bytes 0, 2 or 4 are missing. Bit 0x40 of byte 0 chooses the layout:
// set, byte 4's bits 0x01 and 0x02 tell (10 / 0); clear, byte 2's bit 0x04
// (30 / 20).
int decodeMultiZoneSupport(QStringView hex);

inline bool isMultiZoneSupport(int code) { return code == 10 || code == 30; }

struct CurrentZone {
    bool isHomeZone = false;
    QString zone;  // the zone's octets as hexadecimal, up to the filler; empty outside a zone
};

// The zone of flags "01" with a zone text that is not all "F": the text up to
// its first "FF" (moved on by one when that falls on an odd position, so the
// cut falls on an octet). A text without "FF" is no zone; so are other flags.
CurrentZone currentZoneFromRecord(const QString& zoneRaw, const QString& flags);

}  // namespace pn::answers
