/*
 * Reads environment variables and the system root according to one setting: the kernel's privilege
 * flag, or a value forced by a test.
 */
#include "Sorvik/Environment.h"

#include <sys/auxv.h>

#include <atomic>
#include <cstdlib>

#include "platform/netprefs/SystemRoot.h"

namespace sorvik {

namespace {

// Lies outside 0 and 1, the two values a forced setting can take.
constexpr int kKernelAnswer = -1;
std::atomic<int> forcedIgnored{kKernelAnswer};

}  // namespace

const char* environmentValue(const char* name) {
    const int forced = forcedIgnored.load();
    // secure_getenv itself returns null in a program started with raised privileges.
    if (forced == kKernelAnswer) return ::secure_getenv(name);
    return forced != 0 ? nullptr : std::getenv(name);
}

bool environmentIgnored() {
    const int forced = forcedIgnored.load();
    return forced == kKernelAnswer ? ::getauxval(AT_SECURE) != 0 : forced != 0;
}

std::string systemRoot() { return environmentIgnored() ? netprefs::kDefaultSystemRoot : netprefs::systemRoot(); }

void setEnvironmentIgnoredForTesting(std::optional<bool> ignored) {
    forcedIgnored = ignored ? static_cast<int>(*ignored) : kKernelAnswer;
}

}  // namespace sorvik
