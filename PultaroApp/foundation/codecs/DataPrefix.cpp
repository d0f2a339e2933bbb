/*
 * Checks the sizes before comparing, so the comparison never reads past the end of the data.
 */
#include "PultaroApp/foundation/codecs/DataPrefix.h"

#include <algorithm>

namespace pn {

bool hasPrefix(std::span<const uint8_t> data, std::span<const uint8_t> prefix) {
    if (prefix.empty() || prefix.size() > data.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), data.begin());
}

}  // namespace pn
