#include "PultaroApp/sms/codec/PduTimeStamp.h"

namespace pn::sms {

namespace {

// The two decimal digits of a swapped octet (tens in the low half), -1 when
// either is not a decimal digit.
int swappedDecimal(std::uint8_t octet) {
    const int tens = octet & 0x0F;
    const int units = octet >> 4;
    return tens > 9 || units > 9 ? -1 : tens * 10 + units;
}

// The zone octet: bit 3 of the low half is the sign (set: west of Greenwich),
// the rest two decimal digits of quarters of an hour.
int zoneOffsetSeconds(std::uint8_t octet) {
    static constexpr int kMaxQuarters = 14 * 4;  // the widest zone offset there is
    const bool west = (octet & 0x08) != 0;
    const int quarters = swappedDecimal(static_cast<std::uint8_t>(octet & ~0x08));
    if (quarters < 0 || quarters > kMaxQuarters) return 0;
    return (west ? -quarters : quarters) * 15 * 60;
}

}  // namespace

QDateTime decodeTimeStamp(std::span<const std::uint8_t, kTimeStampOctets> octets) {
    const int twoDigitYear = swappedDecimal(octets[0]);
    if (twoDigitYear < 0) return {};
    const QDate date(twoDigitYear < 70 ? 2000 + twoDigitYear : 1900 + twoDigitYear, swappedDecimal(octets[1]),
                     swappedDecimal(octets[2]));
    const QTime time(swappedDecimal(octets[3]), swappedDecimal(octets[4]), swappedDecimal(octets[5]));
    if (!date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time, Qt::OffsetFromUTC, zoneOffsetSeconds(octets[6]));
}

}  // namespace pn::sms
