#pragma once
// Text comparison that reads runs of digits as numbers, so "Port 2" sorts
// before "Port 10"; optionally ignoring ASCII case.

#include <string_view>

namespace sysconfig {

// Negative, zero or positive like strcmp.
int naturalCompare(std::string_view a, std::string_view b, bool ignoreCase);

}  // namespace sysconfig
