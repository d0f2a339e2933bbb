#include "platform/netprefs/SystemRoot.h"

#include <cstdlib>

#include "platform/hardware/SimulatedModemDescription.h"

namespace netprefs {

namespace {

bool isSet(const char* value) { return value != nullptr && value[0] != '\0'; }

}  // namespace

std::string systemRoot() {
    // A developer setting for the simulated modem's copy of the helper, never
    // a production one: without the modem it is not read.
    if (!isSet(std::getenv(platform::kSimulatedModemVariable))) return kDefaultSystemRoot;
    const char* fromEnvironment = std::getenv("PULTARO_SYSTEM_ROOT");
    // A relative root would depend on the working folder of whoever runs us.
    if (fromEnvironment != nullptr && fromEnvironment[0] == '/') return fromEnvironment;
    return kDefaultSystemRoot;
}

}  // namespace netprefs
