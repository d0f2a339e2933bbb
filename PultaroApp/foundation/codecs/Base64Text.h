#pragma once
// Base64 for text that travels in files and messages: encoding with optional
// line feeds, and a tolerant reader that skips what does not belong.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pn {

// Standard Base64 with "=" padding. With a line length above 0 a line feed
// follows every group of four characters that brings the line to that length
// or beyond.
std::string base64EncodingWithLineLength(std::span<const uint8_t> data, unsigned lineLength);

// The bytes up to the first zero byte, as standard Base64 without line feeds;
// logs both lengths. (EncodeBase64 encodes every byte.)
std::string encodeBase64(std::span<const uint8_t> data);

// Reads Base64 leniently: characters outside the alphabet are skipped, the
// first "=" ends the data, and a trailing incomplete group without "=" is
// dropped. Text with any non-ASCII byte gives no data.
std::vector<uint8_t> dataWithBase64EncodedString(std::string_view text);

}  // namespace pn
