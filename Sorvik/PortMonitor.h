#pragma once
// The port monitor: the modem's serial ports by the maker's port names, the
// AT channel opened on the extended AT port's arrival and closed on the
// modem's removal, and the platform check.

#include <string>
#include <string_view>

#include "Sorvik/Internal.h"

namespace sorvik {

enum class PortRole { None, AtExt, At, Diag, Modem, Voice };
// The role of a port by its "VXPortNameValue".
PortRole portRoleOf(std::string_view portName);

// The PPP port's path; empty when unknown.
std::string modemPortPath();

}  // namespace sorvik

extern "C" {
SORVIK_EXPORT int device_add(void);
SORVIK_EXPORT void device_remove(void);
}
