/*
 * Hides a text by placing a random byte after each of its bytes, chaining the lot by XOR and
 * writing Base64; descramble undoes the steps in reverse order.
 */
#include "PultaroApp/foundation/codecs/Scrambler.h"

#include <openssl/rand.h>

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "PultaroApp/foundation/codecs/Base64.h"

namespace pn {

std::string scramble(std::string_view text) {
    if (text.empty()) return {};
    // RAND_bytes takes its count as an int, and the buffer is twice the text's size.
    if (text.size() > INT_MAX / 2) throw std::length_error("scramble: text too long");
    std::vector<uint8_t> buffer(text.size() * 2);
    // The filler comes from the system's secure generator: a generator seeded
    // with the clock gives equal output for equal texts within one second.
    if (RAND_bytes(buffer.data(), int(buffer.size())) != 1) {
        throw std::runtime_error("scramble: no random bytes available");
    }
    for (size_t i = 0; i < text.size(); ++i) buffer[2 * i] = uint8_t(text[i]);
    // Each byte takes in its already chained neighbour: 48 10 69 20 becomes 48 58 31 11.
    for (size_t i = 1; i < buffer.size(); ++i) buffer[i] ^= buffer[i - 1];
    return EncodeBase64(buffer);
}

std::string descramble(std::string_view scrambled) {
    std::vector<uint8_t> buffer = DecodeBase64(scrambled);
    // Runs from the end so that buffer[i - 1] is still chained when used; an empty buffer skips
    // the loop.
    for (size_t i = buffer.size(); i-- > 1;) buffer[i] ^= buffer[i - 1];
    std::string text(buffer.size() / 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) text[i] = char(buffer[2 * i]);
    return text;
}

std::string encodeForWebmail(std::string_view text) {
    std::string out = scramble(text);
    for (char& c : out) {
        if (c == '/')
            c = '_';
        else if (c == '+')
            c = '@';
        else if (c == '=')
            c = '(';
    }
    return out;
}

}  // namespace pn
