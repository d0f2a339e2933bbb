// Where the system's network configuration is looked for.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/netprefs/SystemRoot.h"

namespace {

// A null value removes the variable, while an empty string leaves it set but empty. The cases
// below need both states.
void setOrUnset(const char* variable, const char* value) {
    if (value) {
        ::setenv(variable, value, 1);
    } else {
        ::unsetenv(variable);
    }
}

// The developer's root counts only beside the simulated modem.
TEST(SystemRoot, TheDevelopersRootOnlyBesideTheSimulatedModem) {
    struct Case {
        const char* modem;  // PULTARO_SIMULATED_MODEM; nullptr: unset
        const char* root;   // PULTARO_SYSTEM_ROOT; nullptr: unset
        const char* expected;
    };
    // Only the first case yields the developer's root. An unset modem, an empty modem, a relative
    // root and a missing root each fall back to the default.
    for (const Case& c : {Case{"/run/modem", "/build/simulated", "/build/simulated"},
                          Case{nullptr, "/build/simulated", netprefs::kDefaultSystemRoot},
                          Case{"", "/build/simulated", netprefs::kDefaultSystemRoot},
                          Case{"/run/modem", "build/simulated", netprefs::kDefaultSystemRoot},
                          Case{"/run/modem", nullptr, netprefs::kDefaultSystemRoot}}) {
        // Both variables are set or cleared in every round, so nothing carries over from the case
        // before. `systemRoot` has to look at the environment on each call, as the expected result
        // changes within one process.
        setOrUnset("PULTARO_SIMULATED_MODEM", c.modem);
        setOrUnset("PULTARO_SYSTEM_ROOT", c.root);
        EXPECT_EQ(netprefs::systemRoot(), c.expected)
            << (c.modem ? c.modem : "(no modem)") << " " << (c.root ? c.root : "(no root)");
    }
    ::unsetenv("PULTARO_SIMULATED_MODEM");
    ::unsetenv("PULTARO_SYSTEM_ROOT");
}

}  // namespace
