// The library's environment: every variable it reads is honoured in a plain
// program and ignored in one the kernel started with privileges (AT_SECURE).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Sorvik/Environment.h"
#include "Sorvik/HelperPppLink.h"
#include "Sorvik/Internal.h"
#include "Sorvik/LogFiles.h"
#include "Sorvik/PortSource.h"
#include "Sorvik/PppControllerClient.h"
#include "support/TempFolder.h"

namespace {

// A variable the library reads, a value it would take, and what the library
// makes of the environment there.
struct Lookup {
    const char* variable;
    std::string value;
    std::function<std::string()> observe;
};

// An empty string stands for failure, so a call that finds no modem compares as a plain value: it
// is the built-in result that "lo" must differ from.
std::string modemInterface() {
    char name[64] = "";
    return MacTool_GetInterfaceName(name, sizeof name) == 1 ? std::string(name) : std::string();
}

// The kind is read from the registry's dynamic type: an in-memory registry means the ports came
// from a list, and whatever else is returned counts as "udev".
std::string portSourceKind() {
    return dynamic_cast<platform::FakeHardwareRegistry*>(sorvik::chooseHardwareRegistry().get()) != nullptr
               ? "listed"
               : "udev";
}

class SorvikEnvironment : public testing::Test {
  protected:
    // Each variable is saved and then unset, so a value from the developer's shell can't pass for
    // the library's built-in answer.
    void SetUp() override {
        for (const Lookup& lookup : lookups()) {
            if (const char* value = ::getenv(lookup.variable)) saved_[lookup.variable] = value;
            ::unsetenv(lookup.variable);
        }
        // The developer settings go together: the system root beside the
        // simulated modem.
        if (const char* value = ::getenv("PULTARO_SIMULATED_MODEM")) saved_["PULTARO_SIMULATED_MODEM"] = value;
        ::setenv("PULTARO_SIMULATED_MODEM", (folder / "modem").c_str(), 1);
    }
    void TearDown() override {
        // The override outlives the fixture unless it is cleared here, and would then carry over
        // into later tests of the same program.
        sorvik::setEnvironmentIgnoredForTesting(std::nullopt);
        for (const Lookup& lookup : lookups()) ::unsetenv(lookup.variable);
        ::unsetenv("PULTARO_SIMULATED_MODEM");
        // Only variables that were set on entry are in the map, so the others stay unset as they
        // were.
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    }

    std::vector<Lookup> lookups() const {
        return {
            {"SORVIK_LOG_DIR", folder / "logs", sorvik::logFolder},
            {"XDG_STATE_HOME", folder / "state", sorvik::logFolder},
            {"HOME", folder / "home", sorvik::logFolder},
            {"SORVIK_HELPER_TOOL", folder / "vantrel", sorvik::helperToolPath},
            {"SORVIK_PPP_CONTROLLER", folder / "controller", [] { return std::string(sorvik::pppControllerPath()); }},
            {"SORVIK_PORTS", "modem=/dev/null", portSourceKind},
            {"SORVIK_NDIS_INTERFACE", "lo", modemInterface},
            {"PULTARO_SYSTEM_ROOT", folder / "system", sorvik::systemRoot},
        };
    }

    TempFolder folder;
    std::map<std::string, std::string> saved_;
};

TEST_F(SorvikEnvironment, EveryVariableIsHonouredInAPlainProgramAndIgnoredInAPrivilegedOne) {
    for (const Lookup& lookup : lookups()) {
        SCOPED_TRACE(lookup.variable);
        // The pass before left the override at true; without this reset the variable set below
        // would be ignored.
        sorvik::setEnvironmentIgnoredForTesting(std::nullopt);
        // Taken while the variable is unset. Three rows observe logFolder, so each pass must unset
        // its own variable at the end, or the next row's baseline would already contain it.
        const std::string builtIn = lookup.observe();
        ::setenv(lookup.variable, lookup.value.c_str(), 1);
        EXPECT_NE(lookup.observe(), builtIn) << "this test's program runs without AT_SECURE";
        sorvik::setEnvironmentIgnoredForTesting(true);
        EXPECT_EQ(lookup.observe(), builtIn);
        ::unsetenv(lookup.variable);
    }
}

}  // namespace
