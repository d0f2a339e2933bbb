#pragma once
// Strict UTF-8, as every reader of outside text in the project wants it:
// shortest forms only, no surrogates, nothing above U+10FFFF.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace plist {

struct Utf8Sequence {
    char32_t code;
    std::size_t length;  // in bytes
};

// The sequence at the start of `bytes`; nothing when `bytes` is empty or does
// not start with a well-formed sequence.
std::optional<Utf8Sequence> decodeUtf8Sequence(std::string_view bytes);

// The code points of `bytes`; nothing when any part is not well-formed.
std::optional<std::u32string> decodeUtf8(std::string_view bytes);

bool isValidUtf8(std::string_view bytes);

// Appends the UTF-8 form of `code`, which must be a Unicode scalar value.
void appendUtf8(std::string& out, char32_t code);

}  // namespace plist
