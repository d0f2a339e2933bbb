#include "PultaroApp/foundation/logging/ApplicationDefaults.h"

#include "logcore/LCLogMacros.h"

namespace pn {

std::unique_ptr<platform::Defaults> openApplicationDefaults(const std::string& folder) {
    // The descriptions name the file and the fault in it, never a stored text
    // (the settings hold the sign-on password).
    return std::make_unique<platform::Defaults>(folder, kApplicationDefaultsDomain, [](const std::string& problem) {
        LC_LOG_WARN("Defaults: %s", problem.c_str());
    });
}

}  // namespace pn
