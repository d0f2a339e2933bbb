#pragma once
// The application's user defaults, with their problems (a corrupt file set
// aside, a failed write) reported to the log.

#include <memory>
#include <string>

#include "platform/defaults/Defaults.h"

namespace pn {

inline constexpr const char* kApplicationDefaultsDomain = "com.pultaro.norvane";

// The application's settings in `folder` (normally Defaults::standardFolder()).
// Call it after logging has started, so that a problem found while reading the
// file reaches the log.
std::unique_ptr<platform::Defaults> openApplicationDefaults(const std::string& folder);

}  // namespace pn
