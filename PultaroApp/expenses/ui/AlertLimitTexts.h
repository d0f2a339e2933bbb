#pragma once
// The texts of the alerts pane and the check of a typed limit: pure
// functions over megabytes. The amounts themselves are written by
// foundation/strings/TrafficText.h.

#include <QString>
#include <optional>

namespace alerts {

// The largest limit that can be typed, in MB.
constexpr int kLargestTypedLimit = 99999;

// The label beside a check box: "(450 MB)", "(337.5 MB)".
QString amountLabel(double megabytes);
// A typed limit: digits only, from `lowest` to kLargestTypedLimit; nothing otherwise.
std::optional<int> parseTypedLimit(const QString& text, int lowest = 1);

}  // namespace alerts
