/*
 * Reads the setting from the environment on each call and returns the path only when it passes the
 * checks. An unset or empty variable gives no tool and no reason, so nothing is logged; a refused
 * one fills `why`.
 */
#include "PultaroApp/connection/helper/DeveloperHelperTool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "logcore/LCLogMacros.h"
#include "platform/hardware/SimulatedModemDescription.h"

namespace pn {

namespace {

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

// The setting's tool, or none with `why`.
std::optional<std::string> readSetting(std::string& why) {
    const char* path = std::getenv(kSimulatedHelperVariable);
    if (path == nullptr || path[0] == '\0') return std::nullopt;
    if (!isSet(platform::kSimulatedModemVariable)) {
        why = "it is honoured only with PULTARO_SIMULATED_MODEM";
        return std::nullopt;
    }
    struct stat st {};
    // The order matters: st_mode means something only after stat() succeeds. The regular-file test
    // is needed because a directory can pass X_OK as well.
    if (path[0] != '/' || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode) || ::access(path, X_OK) != 0) {
        why = "it names no executable file by an absolute path";
        return std::nullopt;
    }
    if ((st.st_mode & (S_ISUID | S_ISGID)) != 0) {
        why = "it names a setuid or setgid program, not a developer copy";
        return std::nullopt;
    }
    return std::string(path);
}

}  // namespace

std::optional<std::string> developerHelperTool() {
    std::string why;
    std::optional<std::string> tool = readSetting(why);
    if (!why.empty()) {
        static std::once_flag logged;
        // Once per process, whatever the reason: a later refusal on other grounds is not logged.
        std::call_once(logged, [&] { LC_LOG_ERROR("PULTARO_SIMULATED_HELPER ignored: %s", why.c_str()); });
    }
    return tool;
}

}  // namespace pn
