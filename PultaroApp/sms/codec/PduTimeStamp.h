#pragma once
// A PDU's time stamp: seven octets of swapped decimal digits (year, month,
// day, hour, minute, second) and the zone in quarters of an hour.

#include <QDateTime>
#include <cstdint>
#include <span>

namespace pn::sms {

inline constexpr std::size_t kTimeStampOctets = 7;

// The stamp's date and time in its own zone; invalid when a field is not a
// valid date or time. A zone that does not read counts as UTC.
QDateTime decodeTimeStamp(std::span<const std::uint8_t, kTimeStampOctets> octets);

}  // namespace pn::sms
