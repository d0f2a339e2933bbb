// libndis.so itself, loaded as the application loads it, against a simulated
// modem with a network data port. As root in a network namespace of its own;
// skipped otherwise.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/ndis/NdisInterface.h"
#include "tests/support/NetworkNamespace.h"
#include "tools/modemsim/harness/ModemSimProcess.h"

namespace {

using pn::testing::eventually;
using pn::testing::interfaceCounters;
using pn::testing::interfaceState;

// Loads the shared library at run time and drives it through its C entry points, first without a
// modem and then against a simulated one. The library finds its modem through an environment
// variable, which therefore has to be set before open is called. A call then goes through open,
// connect, polling of the state until it reads connected, disconnect and close, while the tests
// watch the ndis0 interface from outside. The fixture moves the process into a private network
// namespace first, so the host's interfaces stay untouched.
struct Library {
    // Must stay the first member: the entry points below are initialised in declaration order and
    // look their names up in this handle. It isn't closed, so later Library objects get the same
    // loaded copy, along with any state it keeps.
    void* handle = ::dlopen(NDIS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    template <class F>
    F entry(const char* name) const {
        return reinterpret_cast<F>(::dlsym(handle, name));
    }
    NdisOpenFn open = entry<NdisOpenFn>("NdisOpen");
    NdisConnectFn connect = entry<NdisConnectFn>("NdisConnect");
    NdisGetConnStateFn state = entry<NdisGetConnStateFn>("NdisGetConnState");
    NdisDisconnectFn disconnect = entry<NdisDisconnectFn>("NdisDisconnect");
    NdisCloseFn close = entry<NdisCloseFn>("NdisClose");
    NdisRegisterConnStatusCallbackExFn registerCallback =
        entry<NdisRegisterConnStatusCallbackExFn>("NdisRegisterConnStatusCallbackEx");
};

tagNDISDIALPARAMS params(const char* apn) {
    tagNDISDIALPARAMS p{};
    // Leaving out the last byte keeps the zero that p{} put there, so the field ends even if the
    // text is too long.
    std::strncpy(p.apn, apn, sizeof p.apn - 1);
    std::strncpy(p.user, "user", sizeof p.user - 1);
    std::strncpy(p.password, "secret", sizeof p.password - 1);
    p.mode = 2;
    return p;
}

// At namespace scope because the callback is a lambda without captures and has no other place to
// put what it sees.
std::vector<int> seenStates;

TEST(NdisLibrary, HasTheSevenEntryPoints) {
    Library lib;
    ASSERT_NE(lib.handle, nullptr) << ::dlerror();
    for (const char* name : {"NdisRegisterConnStatusCallbackEx", "NdisUnRegisterCallbackEx", "NdisOpen", "NdisConnect",
                             "NdisGetConnState", "NdisDisconnect", "NdisClose"})
        EXPECT_NE(::dlsym(lib.handle, name), nullptr) << name;
    ::unsetenv("PULTARO_SIMULATED_MODEM");
    // With the variable unset open has to fail, and reading the state or closing must still work
    // without an open modem.
    EXPECT_FALSE(lib.open()) << "no modem to dial";
    EXPECT_EQ(lib.state(), NDIS_STATE_DISCONNECTED);
    EXPECT_TRUE(lib.close());
}

class NdisLibraryAsRoot : public ::testing::Test {
  protected:
    void SetUp() override {
        // An empty string means the namespace was entered; otherwise it holds the reason, and the
        // test is skipped before its body runs.
        if (std::string why = pn::testing::enterPrivateNetworkNamespace(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_NE(lib.handle, nullptr) << ::dlerror();
    }
    static modemsim::ModemSimProcess::Options options(const std::string& profile) {
        modemsim::ModemSimProcess::Options o;
        o.profile = profile;
        o.wholeModem = true;
        o.tun = "ndis0";
        return o;
    }
    // Reads the state until it is connected, as the device does (bounded).
    int32_t waitForState(int32_t wanted) {
        // The predicate stores each reading here, so after five seconds without a match the caller
        // gets the last state read and the failed check shows it.
        int32_t state = -1;
        eventually([&] { return (state = lib.state()) == wanted; }, std::chrono::seconds(5));
        return state;
    }
    Library lib;
};

TEST_F(NdisLibraryAsRoot, DialsBringsTheInterfaceUpCarriesTrafficAndHangsUp) {
    for (const std::string profile : {"vexo-ndis", "corvent"}) {
        SCOPED_TRACE(profile);
        modemsim::ModemSimProcess sim(options(profile));
        ::setenv("PULTARO_SIMULATED_MODEM", sim.devicePath().c_str(), 1);
        // The list outlives each round, so the first profile's states must not count for the
        // second.
        seenStates.clear();
        lib.registerCallback([](int32_t state) { seenStates.push_back(state); });
        ASSERT_TRUE(lib.open());
        EXPECT_EQ(lib.state(), NDIS_STATE_DISCONNECTED);
        tagNDISDIALPARAMS p = params("internet.norvane");
        ASSERT_TRUE(lib.connect(&p));
        ASSERT_EQ(waitForState(NDIS_STATE_CONNECTED), NDIS_STATE_CONNECTED);
        EXPECT_EQ(interfaceState("ndis0").address, "10.64.64.2");
        EXPECT_TRUE(interfaceState("ndis0").up);
        EXPECT_EQ(seenStates.back(), NDIS_STATE_CONNECTED);

        // Counters are compared as differences because bringing the interface up may already have
        // moved packets. Two pings need at least two packets each way; other traffic may add more.
        auto before = interfaceCounters("ndis0");
        EXPECT_EQ(pn::testing::ping("10.64.64.1", 2), 2);
        auto after = interfaceCounters("ndis0");
        ASSERT_TRUE(before && after);
        EXPECT_GE(after->txPackets - before->txPackets, 2u);
        EXPECT_GE(after->rxPackets - before->rxPackets, 2u);

        lib.disconnect();
        EXPECT_EQ(lib.state(), NDIS_STATE_DISCONNECTED);
        // The interface may go down a little after the state already reads disconnected, hence the
        // wait.
        EXPECT_TRUE(eventually([] { return !interfaceState("ndis0").up; }));
        EXPECT_TRUE(lib.close());
        // The password was sent in the connect command, so this looks at every line the simulator
        // reports for a leak of it.
        const std::vector<std::string> lines = sim.receivedLines();
        for (const std::string& line : lines) EXPECT_EQ(line.find("secret"), std::string::npos) << "logged as ***";
        lib.registerCallback(nullptr);
    }
}

TEST_F(NdisLibraryAsRoot, AModemThatGoesAwayMidCallReadsDisconnectedAndTheNextOpenWorks) {
    modemsim::ModemSimProcess sim(options("vexo-ndis"));
    ::setenv("PULTARO_SIMULATED_MODEM", sim.devicePath().c_str(), 1);
    ASSERT_TRUE(lib.open());
    tagNDISDIALPARAMS p = params("internet");
    ASSERT_TRUE(lib.connect(&p));
    sim.unplug();
    EXPECT_EQ(waitForState(NDIS_STATE_DISCONNECTED), NDIS_STATE_DISCONNECTED);
    lib.close();
    EXPECT_FALSE(lib.open()) << "no modem while unplugged";
    // The environment variable isn't set again: the replugged modem has to be found under the same
    // path.
    sim.plug();
    ASSERT_TRUE(lib.open());
    ASSERT_TRUE(lib.connect(&p));
    EXPECT_EQ(waitForState(NDIS_STATE_CONNECTED), NDIS_STATE_CONNECTED);
    lib.disconnect();
    lib.close();
}

TEST_F(NdisLibraryAsRoot, RefusesTextsThatDontFitACommandLine) {
    modemsim::ModemSimProcess sim(options("vexo-ndis"));
    ::setenv("PULTARO_SIMULATED_MODEM", sim.devicePath().c_str(), 1);
    ASSERT_TRUE(lib.open());
    // Put between quotes, this text would end the APN argument after "internet" and start another
    // one, so connect must refuse it.
    tagNDISDIALPARAMS p = params("internet\",\"x");
    EXPECT_FALSE(lib.connect(&p));
    EXPECT_FALSE(lib.connect(nullptr));
    EXPECT_EQ(lib.state(), NDIS_STATE_DISCONNECTED);
    lib.close();
}

}  // namespace
