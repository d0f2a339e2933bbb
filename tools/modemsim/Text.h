// Small text helpers shared by the simulator: case, hex, UTF-8 and escapes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace modemsim {

std::string toUpper(std::string_view text);
bool startsWithNoCase(std::string_view text, std::string_view prefix);
bool isDigits(std::string_view text);

// Upper-case hexadecimal of the bytes, two digits per byte.
std::string toHex(std::string_view bytes);
// Bytes of an even-length hexadecimal text (either case); none when malformed.
std::optional<std::string> fromHex(std::string_view hex);

// UTF-8 to code points; none for malformed input (overlong forms, surrogates, truncation).
std::optional<std::u32string> decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

// Resolves \r \n \t \e \\ \" and \xHH; none for an unknown or truncated escape.
std::optional<std::string> unescape(std::string_view text);
// Printable form of raw bytes for messages: the inverse of unescape.
std::string escape(std::string_view bytes);

}  // namespace modemsim
