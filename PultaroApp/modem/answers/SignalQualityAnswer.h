#pragma once
// The received signal as "AT+CSQ" reports it: "+CSQ: <rssi>,<ber>", where
// rssi 0 to 31 is -113 dBm and up in steps of 2 dBm and 99 is unknown.

#include <QString>
#include <optional>

namespace pn::answers {

inline constexpr int kUnknownRssi = 99;

struct SignalQuality {
    int rssi = kUnknownRssi;  // 0 to 31, or 99
    int ber = 99;             // 0 to 7, or 99
};

// The first "+CSQ:" line with rssi 0 to 31 or 99 and ber 0 to 7 or 99; none otherwise.
std::optional<SignalQuality> parseSignalQuality(const QString& response);

// Bars shown for the rssi: 99 gives 0; below 2 gives 1; below 9, 2; below
// 14, 3; below 22, 4; everything else 5.
int signalBars(int rssi);

// The strength in dBm (2 x rssi - 113); none for 99 or anything out of range.
std::optional<int> signalStrengthDbm(int rssi);

}  // namespace pn::answers
