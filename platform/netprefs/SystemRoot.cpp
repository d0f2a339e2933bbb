#include "platform/netprefs/SystemRoot.h"

#include <cstdlib>

namespace netprefs {

std::string systemRoot() {
    const char* fromEnvironment = std::getenv("PULTARO_SYSTEM_ROOT");
    // A relative root would depend on the working folder of whoever runs us.
    if (fromEnvironment != nullptr && fromEnvironment[0] == '/') return fromEnvironment;
    return kDefaultSystemRoot;
}

}  // namespace netprefs
