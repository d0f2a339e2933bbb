/*
 * Both lookups walk the header's elements with forEachHeaderElement and differ in what they keep.
 * concatenationElement drops its result when the walk meets a malformed element, while
 * nationalLanguageTables keeps what it found before that point.
 */
#include "PultaroApp/sms/codec/UserDataHeader.h"

#include <utility>

namespace pn::sms {

namespace {

// Calls `element` with each element's identifier and data, in order; false
// when an element's length runs past the header's end (the walk stops there).
template <typename Element>
bool forEachHeaderElement(std::span<const std::uint8_t> elements, Element element) {
    std::size_t at = 0;
    while (at < elements.size()) {
        // The two octets of identifier and length are checked first, so the unsigned subtraction
        // cannot wrap. With 00 03 2A 02, two octets remain for a length of 3, and the walk fails.
        if (elements.size() - at < 2 || elements.size() - at - 2 < elements[at + 1]) return false;
        const std::uint8_t identifier = elements[at];
        const std::span<const std::uint8_t> data = elements.subspan(at + 2, elements[at + 1]);
        at += 2 + data.size();
        element(identifier, data);
    }
    return true;
}

}  // namespace

std::optional<MultipartInfo> concatenationElement(std::span<const std::uint8_t> elements, bool* malformed) {
    static constexpr std::uint8_t kConcatenation8Bit = 0x00;
    static constexpr std::uint8_t kConcatenation16Bit = 0x08;
    std::optional<MultipartInfo> found;
    const bool wellFormed =
        forEachHeaderElement(elements, [&](std::uint8_t identifier, std::span<const std::uint8_t> data) {
            MultipartInfo part;
            if (identifier == kConcatenation8Bit && data.size() == 3) {
                part = {data[0], data[1], data[2]};
            } else if (identifier == kConcatenation16Bit && data.size() == 4) {
                // The reference's high octet comes first: 01 2C 03 02 is reference 300, three
                // parts in all, part two.
                part = {data[0] << 8 | data[1], data[2], data[3], true};
            } else {
                return;
            }
            // The first usable element wins; one with a bad part number does not block a later
            // good one.
            if (!found && part.partno >= 1 && part.partno <= part.total) found = part;
        });
    if (malformed) *malformed = !wellFormed;
    if (!wellFormed) return std::nullopt;
    return found;
}

gsm7::ShiftTables nationalLanguageTables(std::span<const std::uint8_t> elements) {
    static constexpr std::uint8_t kSingleShift = 0x24;
    static constexpr std::uint8_t kLockingShift = 0x25;
    gsm7::ShiftTables tables;
    bool single = false;
    bool locking = false;
    forEachHeaderElement(elements, [&](std::uint8_t identifier, std::span<const std::uint8_t> data) {
        if (data.size() != 1) return;
        // exchange() marks the kind as seen, so a repeat changes nothing. An element of the wrong
        // size has already returned and does not count as the first.
        if (identifier == kSingleShift && !std::exchange(single, true)) tables.single = data[0];
        if (identifier == kLockingShift && !std::exchange(locking, true)) tables.locking = data[0];
    });
    return tables;
}

}  // namespace pn::sms
