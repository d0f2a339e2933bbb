#pragma once
// Developer setting: PULTARO_SIMULATED_HELPER names a developer copy of the
// helper tool (the build's vantrel_simulated, or vantrel_simulated_full,
// which scripts/simulated-modem exports), whose system root, device folder
// and PPP daemon lie in the build tree. The installed tool only dials ports
// the system lists; the simulated modem's ports are pseudo-terminals, which
// the developer copy takes from its own device folder. The setting is
// honoured only together with PULTARO_SIMULATED_MODEM (a simulated modem is
// in use) and only for an absolute path to an executable file that is not
// setuid; the copy then runs every request directly, without checking or
// repairing the installed setuid tool. Never for production use.

#include <optional>
#include <string>

namespace pn {

inline constexpr const char* kSimulatedHelperVariable = "PULTARO_SIMULATED_HELPER";

// The developer copy to run, or none when the setting is not given or not
// honoured (the reason of a refused setting is logged once).
std::optional<std::string> developerHelperTool();

}  // namespace pn
