/*
 * Reads the signal answer into a checked pair of numbers and converts the first of them to bars or
 * dBm. A line that fails a check is skipped and the search goes on.
 */
#include "PultaroApp/modem/answers/SignalQualityAnswer.h"

#include "PultaroApp/modem/answers/AnswerLines.h"

namespace pn::answers {

namespace {

constexpr int kHighestRssi = 31;
constexpr int kHighestBer = 7;
constexpr int kUnknownBer = 99;

// Accepts 0 to highest or exactly the unknown marker: with 31 and 99, the values 32 to 98 give
// none.
std::optional<int> valueOrUnknown(QStringView field, int highest, int unknown) {
    const auto number = boundedNumber(field, 0, unknown);
    if (!number || (*number > highest && *number != unknown)) return std::nullopt;
    return number;
}

}  // namespace

std::optional<SignalQuality> parseSignalQuality(const QString& response) {
    for (QStringView line : answerLines(response)) {
        const auto value = valueAfterPrefix(line, u"+CSQ");
        if (!value) continue;
        const QList<QStringView> fields = splitFields(*value);
        if (fields.size() != 2) continue;
        const auto rssi = valueOrUnknown(fields[0], kHighestRssi, kUnknownRssi);
        const auto ber = valueOrUnknown(fields[1], kHighestBer, kUnknownBer);
        if (rssi && ber) return SignalQuality{*rssi, *ber};
    }
    return std::nullopt;
}

int signalBars(int rssi) {
    // Must come before the thresholds, since 99 would otherwise fall through to 5 bars.
    if (rssi == kUnknownRssi) return 0;
    if (rssi < 2) return 1;
    if (rssi < 9) return 2;
    if (rssi < 14) return 3;
    if (rssi < 22) return 4;
    return 5;
}

std::optional<int> signalStrengthDbm(int rssi) {
    // The upper bound also turns away 99; the highest accepted value, 31, gives -51.
    if (rssi < 0 || rssi > kHighestRssi) return std::nullopt;
    return 2 * rssi - 113;
}

}  // namespace pn::answers
