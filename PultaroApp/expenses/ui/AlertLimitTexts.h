#pragma once
// The texts of the alerts pane and the check of a typed limit: pure
// functions over megabytes.

#include <QString>
#include <optional>

namespace alerts {

// The largest limit that can be typed, in MB.
constexpr int kLargestTypedLimit = 99999;

// Whether the value shows a first decimal other than 0 (450.05 no, 450.5 yes).
bool needsDecimals(double megabytes);
// A pop-up item: "500 MB", "2 GB" (1024 MB and more), "1.5 GB" when not whole gigabytes.
QString itemTitle(double megabytes);
// The label beside a check box: "(450 MB)", "(337.5 MB)".
QString amountLabel(double megabytes);
// The custom amount's text: "1536", or "100.5" with a first decimal.
QString customAmountText(double megabytes);
// A typed limit: digits only, from `lowest` to kLargestTypedLimit; nothing otherwise.
std::optional<int> parseTypedLimit(const QString& text, int lowest = 1);

}  // namespace alerts
