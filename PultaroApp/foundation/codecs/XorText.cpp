#include "PultaroApp/foundation/codecs/XorText.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "PultaroApp/foundation/codecs/ObfuscatedPassword.h"
#include "platform/plist/Utf8.h"

namespace pn {
namespace {

// Unicode's separators (spaces, line and paragraph separators) and the
// control characters that end lines or space text.
bool isWhiteSpaceOrLineEnd(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

struct TrimmedText {
    std::string_view bytes;
    size_t utf16Length = 0;
};

// Nothing when the text is not valid UTF-8.
std::optional<TrimmedText> trimmedText(std::string_view text) {
    std::optional<size_t> begin;
    size_t offset = 0, end = 0, units = 0, unitsAtEnd = 0;
    while (offset < text.size()) {
        const std::optional<plist::Utf8Sequence> sequence = plist::decodeUtf8Sequence(text.substr(offset));
        if (!sequence) return std::nullopt;
        const bool blank = isWhiteSpaceOrLineEnd(sequence->code);
        if (!blank && !begin) begin = offset;
        if (begin) units += sequence->code > 0xFFFF ? 2 : 1;
        offset += sequence->length;
        if (!blank) {
            end = offset;
            unitsAtEnd = units;
        }
    }
    if (!begin) return TrimmedText{};
    return TrimmedText{text.substr(*begin, end - *begin), unitsAtEnd};
}

}  // namespace

std::optional<std::string> xorTextWithKey(std::string_view text, std::string_view key) {
    if (key.empty()) throw std::invalid_argument("xorTextWithKey: empty key");
    const std::optional<TrimmedText> trimmed = trimmedText(text);
    if (!trimmed) return std::nullopt;
    // A character takes at least as many bytes as UTF-16 units, so the count
    // never runs past the text.
    const auto* bytes = reinterpret_cast<const uint8_t*>(trimmed->bytes.data());
    const std::vector<uint8_t> out = xorWithKey(std::span(bytes, trimmed->utf16Length), key);
    std::string result(out.begin(), out.end());
    if (!plist::isValidUtf8(result)) return std::nullopt;
    return result;
}

}  // namespace pn
