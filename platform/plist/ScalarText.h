#pragma once
// Text forms of the scalar elements <integer>, <real> and <date>.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/plist/PropertyList.h"

namespace plist::detail {

// Decimal with an optional sign; nothing when malformed or outside 64 bits.
std::optional<std::int64_t> parseInteger(std::string_view text);

// Decimal or exponent notation, and "nan", "inf", "infinity" in any case with
// an optional sign; nothing when malformed or beyond the range of a double.
std::optional<double> parseReal(std::string_view text);

// The shortest text that reads back to the same double; "nan", "+infinity",
// "-infinity" for the special values.
std::string formatReal(double value);

// Exactly "YYYY-MM-DDTHH:MM:SSZ" in UTC, every field in its range.
std::optional<Date> parseDate(std::string_view text);

// The same form, clamped to the years 0000-9999 that it can express.
std::string formatDate(Date date);
bool dateIsWritable(Date date);

}  // namespace plist::detail
