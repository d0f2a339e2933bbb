// The TE character sets of +CSCS and the conversion of text fields to and from them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace modemsim {

enum class Charset { Gsm, Ira, Ucs2 };

std::optional<Charset> charsetFromName(std::string_view name);
std::string_view charsetName(Charset charset);

// UTF-8 text as it travels on the line in the character set: GSM as septet values,
// IRA as ASCII with '?' for what it lacks, UCS2 as upper-case hex of UTF-16 big-endian units.
std::string encodeText(Charset charset, std::string_view utf8);
// Line bytes in the character set back to UTF-8; none when they are not valid in it.
std::optional<std::string> decodeText(Charset charset, std::string_view bytes);

// UTF-8 to upper-case hex of UTF-16 big-endian units, and back.
std::string utf8ToUcs2Hex(std::string_view utf8);
std::optional<std::string> ucs2HexToUtf8(std::string_view hex);

}  // namespace modemsim
