/*
 * Scans the text from left to right and stops at the first character that is not a digit, so
 * "12px" gives 12 and "px" gives 0.
 */
#include "PultaroApp/regional/RegionalValues.h"

#include <limits>

namespace pn::regional {

std::int64_t leadingInteger(QStringView value) {
    qsizetype i = 0;
    while (i < value.size() && value[i].isSpace()) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == u'+' || value[i] == u'-')) {
        negative = value[i] == u'-';
        ++i;
    }
    constexpr std::uint64_t kLimit = std::numeric_limits<std::int64_t>::max();
    std::uint64_t magnitude = 0;
    for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i) {
        const auto digit = static_cast<std::uint64_t>(value[i].unicode() - u'0');
        // Tested before multiplying, so magnitude never passes kLimit: at 922337203685477580 a
        // digit 7 still fits, while an 8 clamps.
        if (magnitude > (kLimit - digit) / 10) {
            return negative ? std::numeric_limits<std::int64_t>::min()
                            : std::numeric_limits<std::int64_t>::max();
        }
        magnitude = magnitude * 10 + digit;
    }
    return negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
}

}  // namespace pn::regional
