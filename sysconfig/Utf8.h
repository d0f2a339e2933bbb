#pragma once
// Strict UTF-8 decoding and encoding (no overlong forms, no surrogates).

#include <string>
#include <string_view>

namespace sysconfig {

// False when `text` is not valid UTF-8.
bool decodeUtf8(std::string_view text, std::u32string& codePoints);
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace sysconfig
