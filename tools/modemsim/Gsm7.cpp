/*
 * Converts between UTF-32 text, septets held one per byte, and packed octets, leaving the alphabet
 * and the bit packing to pn::gsm7. Outgoing text passes through gsm7FromText and then a pack
 * function; incoming octets pass through gsm7Unpack and then gsm7ToText.
 */
#include "tools/modemsim/Gsm7.h"

#include <cstdint>
#include <span>
#include <vector>

#include "PultaroApp/foundation/codecs/Gsm7.h"

namespace modemsim {

namespace {

std::span<const uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string textOf(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

std::optional<std::string> gsm7FromText(std::u32string_view text) {
    std::u16string units;
    units.reserve(text.size());
    for (char32_t c : text) {
        // The codec takes single UTF-16 units, and the cast below would cut a larger value to
        // another character: U+1F600 would become 0xF600.
        if (c > 0xFFFF) return std::nullopt;
        units.push_back(static_cast<char16_t>(c));
    }
    const pn::gsm7::Septets septets = pn::gsm7::fromUtf16(units);
    if (septets.unencodable > 0) return std::nullopt;
    return textOf(septets.septets);
}

std::u32string gsm7ToText(std::string_view septets) {
    std::u32string text;
    for (size_t i = 0; i < septets.size(); ++i) {
        const uint8_t s = static_cast<uint8_t>(septets[i]) & 0x7F;
        if (s != pn::gsm7::kEscape) {
            text.push_back(pn::gsm7::defaultCharacter(s));
            continue;
        }
        // An escape with nothing after it yields no character.
        if (i + 1 >= septets.size()) break;
        const uint8_t next = static_cast<uint8_t>(septets[++i]) & 0x7F;
        text.push_back(pn::gsm7::extensionCharacter(next).value_or(u' '));
    }
    return text;
}

std::string gsm7Pack(std::string_view septets) { return textOf(pn::gsm7::pack(bytesOf(septets))); }

std::string gsm7PackWithCarriageReturnFill(std::string_view septets) {
    return textOf(pn::gsm7::packWithCarriageReturnFill(bytesOf(septets)));
}

std::optional<std::string> gsm7Unpack(std::string_view octets, size_t count) {
    // Rounds the bits up to whole octets: 9 septets are 63 bits and need 8 octets.
    if ((count * 7 + 7) / 8 > octets.size()) return std::nullopt;
    std::string septets = textOf(pn::gsm7::unpack(bytesOf(octets)));
    // Drops septets beyond the count: 7 octets have room for 8 even when 7 were meant.
    septets.resize(count);
    return septets;
}

}  // namespace modemsim
