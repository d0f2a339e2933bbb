/*
 * Packs the kernel release into one integer and maps such integers to release codes through a
 * range table. Parsing runs front to back, each step consuming what it read. A failure is -1,
 * which lies in no range, so the lookup answers -1 for it as well.
 */
#include "PultaroApp/foundation/system/OSVersion.h"

#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <optional>

namespace pn {

namespace {

struct CodeRange {
    int first;
    int last;
    int code;
};

// Both ends are inclusive and the ranges do not overlap, so their order does not affect the
// result.
constexpr std::array<CodeRange, 6> kCodes{{
    {0x1030, 0x103F, 14},
    {0x1040, 0x104F, 15},
    {0x1050, 0x105F, 26},
    {0x1060, 0x106F, 31},
    {0x1070, 0x107F, 33},
    {0x1080, 0x108F, 35},
}};

// The decimal number at the front of `text`, capped at 255; consumed from `text`.
std::optional<int> takePart(std::string_view& text) {
    std::size_t digits = 0;
    int value = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        // Capping at every digit keeps the part within one byte and the sum from overflowing:
        // "300" goes 3, 30, 255.
        value = std::min(value * 10 + (text[digits] - '0'), 255);
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    text.remove_prefix(digits);
    return value;
}

}  // namespace

int osVersionIdForValue(int value) {
    for (const CodeRange& range : kCodes) {
        if (value >= range.first && value <= range.last) return range.code;
    }
    return -1;
}

int osVersionValueFromRelease(std::string_view release) {
    const std::optional<int> major = takePart(release);
    if (!major || *major == 0 || release.empty() || release.front() != '.') return -1;
    release.remove_prefix(1);
    const std::optional<int> minor = takePart(release);
    if (!minor) return -1;
    int patch = 0;
    if (!release.empty() && release.front() == '.') {
        release.remove_prefix(1);
        // A patch without digits counts as 0, and text after the number is ignored:
        // "5.15.7-generic" gives 0x050F07.
        patch = takePart(release).value_or(0);
    }
    return *major << 16 | *minor << 8 | patch;
}

}  // namespace pn

int osVersion() {
    utsname name{};
    if (uname(&name) != 0) return -1;
    return pn::osVersionValueFromRelease(name.release);
}

int osVersionId() { return pn::osVersionIdForValue(osVersion()); }

bool isPantherOS() { return osVersionId() == 14; }

bool isTigerOS() { return osVersionId() == 15; }

bool isLeopard() { return osVersionId() == 26; }
