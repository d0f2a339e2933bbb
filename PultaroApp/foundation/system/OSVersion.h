#pragma once
// Operating-system version codes, as sent in the statistics report and the
// user-details upload.
//
// The code table names releases of the desktop system the product was first
// made for: values 0x1030-0x103F give 14, 0x1040-0x104F 15, 0x1050-0x105F 26,
// 0x1060-0x106F 31, 0x1070-0x107F 33, 0x1080-0x108F 35, anything else -1.
//
// On Linux the version value is the kernel release from uname(), one byte per
// part: major << 16 | minor << 8 | patch, each part capped at 255 (6.1.0 gives
// 0x060100). Every kernel thus lies above the table: version tests of the
// form "at least 0x1070" take the current code paths, and osVersionId()
// answers -1, "none of the listed releases".

#include <string_view>

int osVersion();  // -1 when the release cannot be read
int osVersionId();
bool isPantherOS();
bool isTigerOS();
bool isLeopard();

namespace pn {

// The pieces of the above, for a given value or release text.
int osVersionIdForValue(int value);
int osVersionValueFromRelease(std::string_view release);  // -1 when it is not "major.minor[.patch]..."

}  // namespace pn
