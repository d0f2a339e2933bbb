#pragma once
// The key rule of xorWithKey applied to a text and answered as a text.

#include <optional>
#include <string>
#include <string_view>

namespace pn {

// The UTF-8 text trimmed of white space and line ends at both ends, then its
// first n bytes through xorWithKey, where n is its length in characters
// (UTF-16 units, as text lengths are counted elsewhere). For ASCII text that
// is every byte and the result is ASCII again, so applying this twice with the
// same key gives back the trimmed text, unless the first result itself starts
// or ends with white space, which the second pass trims. For other text n
// falls short of the byte count: the tail is dropped and a character may be
// cut, which usually leaves no valid result.
//
// Nothing when the input or the result is not valid UTF-8. Throws
// std::invalid_argument for an empty key.
std::optional<std::string> xorTextWithKey(std::string_view text, std::string_view key);

}  // namespace pn
