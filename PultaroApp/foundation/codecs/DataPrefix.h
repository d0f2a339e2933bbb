#pragma once
// Prefix test on byte data.

#include <cstdint>
#include <span>

namespace pn {

// True when `prefix` is not empty, not longer than `data` and equal to its first bytes.
bool hasPrefix(std::span<const uint8_t> data, std::span<const uint8_t> prefix);

}  // namespace pn
