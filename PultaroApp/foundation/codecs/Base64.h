#pragma once
// Base64 with the standard alphabet and "=" padding over plain buffers.
// The *Length functions give exactly the number of characters or bytes that
// the writers produce, so callers size their buffers from them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pn {

// 4 * ceil(length / 3).
size_t Base64EncodedLength(size_t inputLength);

// Writes Base64EncodedLength(length) characters, without terminator or line breaks.
void EncodeBase64(const uint8_t* input, size_t length, char* output);
std::string EncodeBase64(std::span<const uint8_t> input);

// The number of bytes DecodeBase64 yields for this input.
size_t Base64DecodedLength(std::string_view input);

// Decodes into at most `capacity` bytes and answers how many were written.
// Characters outside the alphabet count as 0; complete groups of four give
// three bytes each, the last one less its padding when the input length is a
// multiple of four; a trailing incomplete group is ignored.
size_t DecodeBase64(std::string_view input, uint8_t* output, size_t capacity);
std::vector<uint8_t> DecodeBase64(std::string_view input);

}  // namespace pn
