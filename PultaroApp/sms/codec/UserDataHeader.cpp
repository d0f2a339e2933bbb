#include "PultaroApp/sms/codec/UserDataHeader.h"

namespace pn::sms {

std::optional<MultipartInfo> concatenationElement(std::span<const std::uint8_t> elements, bool* malformed) {
    static constexpr std::uint8_t kConcatenation8Bit = 0x00;
    static constexpr std::uint8_t kConcatenation16Bit = 0x08;
    if (malformed) *malformed = false;
    std::optional<MultipartInfo> found;
    std::size_t at = 0;
    while (at < elements.size()) {
        if (elements.size() - at < 2 || elements.size() - at - 2 < elements[at + 1]) {
            if (malformed) *malformed = true;
            return std::nullopt;
        }
        const std::uint8_t identifier = elements[at];
        const std::span<const std::uint8_t> data = elements.subspan(at + 2, elements[at + 1]);
        at += 2 + data.size();
        MultipartInfo part;
        if (identifier == kConcatenation8Bit && data.size() == 3) {
            part = {data[0], data[1], data[2]};
        } else if (identifier == kConcatenation16Bit && data.size() == 4) {
            part = {data[0] << 8 | data[1], data[2], data[3]};
        } else {
            continue;
        }
        if (!found && part.partno >= 1 && part.partno <= part.total) found = part;
    }
    return found;
}

}  // namespace pn::sms
