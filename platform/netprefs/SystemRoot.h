#pragma once
// The folder that holds the system's network configuration written by the
// helper: the store file, its lock, and what the PPP daemon reads.

#include <string>

namespace netprefs {

inline constexpr const char* kDefaultSystemRoot = "/var/lib/pultaro";

// $PULTARO_SYSTEM_ROOT when it is an absolute path and PULTARO_SIMULATED_MODEM
// is set beside it (a developer setting, never a production one), else
// kDefaultSystemRoot.
std::string systemRoot();

}  // namespace netprefs
