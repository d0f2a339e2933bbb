#include "PultaroApp/foundation/codecs/ObfuscatedPassword.h"

#include <algorithm>
#include <stdexcept>

#include "PultaroApp/foundation/codecs/Base64.h"
#include "platform/plist/Utf8.h"

namespace pn {

const std::string_view PNDefaultPassword = "QmRvTzkWpNcLxHdAeYs";

std::vector<uint8_t> xorWithKey(std::span<const uint8_t> input, std::string_view key) {
    if (key.empty()) throw std::invalid_argument("xorWithKey: empty key");
    std::vector<uint8_t> out(input.size());
    for (size_t i = 0; i < input.size(); ++i) {
        const uint8_t k = uint8_t(key[i % key.size()]);
        out[i] = input[i] == k ? k : uint8_t(input[i] ^ k);
    }
    return out;
}

namespace ObfuscatedPassword {

std::string encodeWithKey(std::string_view text, std::string_view key) {
    if (text.empty()) return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    std::string encoded = EncodeBase64(xorWithKey(std::span(bytes, text.size()), key));
    std::replace(encoded.begin(), encoded.end(), '=', '*');
    return encoded;
}

std::optional<std::string> decodeWithKey(std::string_view encoded, std::string_view key) {
    if (encoded.empty()) return std::string();
    std::string base64(encoded);
    std::replace(base64.begin(), base64.end(), '*', '=');
    const std::vector<uint8_t> plain = xorWithKey(DecodeBase64(base64), key);
    std::string text(plain.begin(), plain.end());
    if (!plist::isValidUtf8(text)) return std::nullopt;
    // The encoder writes exactly one form for each text, and the lenient
    // Base64 reader takes much more: a cut or lengthened text, characters
    // outside the alphabet, "=", set unused bits, a byte 0 the key rule never
    // writes. Whatever the encoder would not write again was damaged, or not
    // written with this key, and would give a wrong text in silence.
    if (encodeWithKey(text, key) != encoded) return std::nullopt;
    return text;
}

std::string defaultEncode(std::string_view text) { return encodeWithKey(text, PNDefaultPassword); }

std::optional<std::string> defaultDecode(std::string_view encoded) {
    return decodeWithKey(encoded, PNDefaultPassword);
}

}  // namespace ObfuscatedPassword
}  // namespace pn
