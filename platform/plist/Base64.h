#pragma once
// Base64 with the standard alphabet, as the <data> element carries it.

#include <optional>
#include <string>
#include <string_view>

#include "platform/plist/PropertyList.h"

namespace plist::detail {

// Encodes with '=' padding and no line breaks.
std::string base64Encode(const Data& data);

// Decodes, ignoring blanks, tabs and line breaks anywhere. Padding may be
// left out; anything else outside the alphabet, padding followed by data, or
// a lone trailing character answers nothing.
std::optional<Data> base64Decode(std::string_view text);

}  // namespace plist::detail
