// The Corvent family: its command and answer tables, and a Corvent modem made
// by the factory from the device table, against the simulator: technology
// selection set and read, the switch back to automatic 20 s after a "first"
// mode left the modem unattached (and its cancellation), and the technology
// decoded alike by the update cycle and by the device's own refresh.

#include <gtest/gtest.h>

#include "FamilyTestSupport.h"
#include "PultaroApp/modem/families/KVCorventWWANDevice.h"
#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "PultaroApp/modem/answers/CorventAnswers.h"
#include "platform/hardware/FakeHardwareRegistry.h"

namespace {

using namespace std::chrono_literals;
using familytest::count;
using familytest::sent;
using modemtest::SimulatedDevice;
using namespace pn::answers;

// Several codes share one command: 1 and 2 both give 2,2, and 3 and 4 both give 1,2, so the modem
// is never told whether a mode was meant as "first" or "only". That loss is what the read-back and
// timer tests below depend on. A code outside 0 to 4, here 5 and -2, is not refused but gives the
// automatic command 0,2.
TEST(CorventTables, SelectionCodeToCommand) {
    const std::pair<int, const char*> cases[] = {
        {0, "AT$NWRAT=0,2"}, {1, "AT$NWRAT=2,2"}, {2, "AT$NWRAT=2,2"}, {3, "AT$NWRAT=1,2"},
        {4, "AT$NWRAT=1,2"}, {5, "AT$NWRAT=0,2"}, {-2, "AT$NWRAT=0,2"},
    };
    for (const auto& [code, command] : cases) EXPECT_EQ(corventSelectionCommand(code), command) << code;
}

// Reading takes two steps: parseCorventRat gets the first number out of the text, and
// corventSelectionOfRat turns that number into a selection code. The later fields have to be
// there, since 2,2 and 2,,2 give nothing, but they do not decide the code: 1,2,1 and 1,0,1 both
// read as 3. An echoed command before the answer is accepted as well.
TEST(CorventTables, ReadAnswerToSelectionCode) {
    // Echo is off on these modems: the answer starts with the information line.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"\r\n$NWRAT: 0,2,3\r\n\r\nOK\r\n", 0},
        {"\r\n$NWRAT: 2,2,2\r\n\r\nOK\r\n", 1},
        {"\r\n$NWRAT: 1,2,1\r\n\r\nOK\r\n", 3},
        {"AT$NWRAT?\r\r\n$NWRAT: 1,0,1\r\n\r\nOK\r\n", 3},
        {"\r\n$NWRAT: 5,2,0\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n$NWRAT: 2,2\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n$NWRAT: 2,,2\r\n\r\nOK\r\n", std::nullopt},
        {"\r\nERROR\r\n", std::nullopt},
    };
    for (const auto& [answer, code] : cases) {
        const std::optional<int> mode = parseCorventRat(answer);
        // A failed parse is passed on as nullopt, so this check alone cannot tell an unreadable
        // answer from a readable one with an unknown mode. Both 2,2 and 5,2,0 end as nullopt here;
        // the check after the loop separates them.
        EXPECT_EQ(mode ? corventSelectionOfRat(*mode) : std::nullopt, code) << answer;
    }
    EXPECT_EQ(parseCorventRat("\r\n$NWRAT: 5,2,0\r\n\r\nOK\r\n"), 5) << "read, but a mode the family does not know";
}

// The technology name has to match as a whole: HSPA, HSPA+ and HSPA+DC are accepted, HSPAX is not.
// The blank after the comma is optional, while the field before it must be a number, so "x" gives
// nothing. A nullopt is no error to the device, which then keeps the decoding of the operator
// answer, as the last checks of the refresh test show.
TEST(CorventTables, TechnologyAnswerToCode) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"\r\n$CNTI: 0, GPRS\r\n\r\nOK\r\n", pn::kTechnologyGPRS},
        {"\r\n$CNTI: 0, EDGE\r\n\r\nOK\r\n", pn::kTechnologyEDGE},
        {"\r\n$CNTI: 0, UMTS\r\n\r\nOK\r\n", pn::kTechnologyUMTS},
        {"\r\n$CNTI: 0, HSDPA\r\n\r\nOK\r\n", pn::kTechnologyHSDPA},
        {"\r\n$CNTI: 0, HSUPA\r\n\r\nOK\r\n", pn::kTechnologyHSUPA},
        {"AT$CNTI=0\r\r\n$CNTI: 0, HSPA\r\n\r\nOK\r\n", pn::kTechnologyHSPA},
        {"\r\n$CNTI: 0, HSPA+\r\n\r\nOK\r\n", pn::kTechnologyHSPA},    // every HSPA variant reads as HSPA
        {"\r\n$CNTI: 0, HSPA+DC\r\n\r\nOK\r\n", pn::kTechnologyHSPA},  // DC-HSPA+ too
        {"\r\n$CNTI: 0,UMTS\r\n\r\nOK\r\n", pn::kTechnologyUMTS},
        {"\r\n$CNTI: 0, GSM\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n$CNTI: 0, NONE\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n$CNTI: 0, LTE\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n$CNTI: 0, HSPAX\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n$CNTI: x, UMTS\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n$CNTI: 0\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n+CME ERROR: operation not supported\r\n", std::nullopt},
    };
    for (const auto& [answer, technology] : cases) EXPECT_EQ(corventTechnologyOfAnswer(answer), technology) << answer;
}

TEST(CorventModem, SelectionIsSetAndReadBackAsTheModemKeepsIt) {
    SimulatedDevice modem({}, "corvent");
    // openFamilyModem throws if the factory chose another class for "corvent", then activates the
    // modem and discards the lines sent while opening, so the first newLines() below starts with
    // the first selection.
    auto& device = familytest::openFamilyModem<KVCorventWWANDevice>(modem);
    // The "first" modes come back as the "only" mode the modem was set to.
    const std::tuple<int, const char*, int> cases[] = {
        {1, "AT$NWRAT=2,2", 1}, {3, "AT$NWRAT=1,2", 3}, {0, "AT$NWRAT=0,2", 0},
        {2, "AT$NWRAT=2,2", 1}, {4, "AT$NWRAT=1,2", 3},
    };
    // The order of the rows matters after the loop: the last one sends code 4, which reads back as
    // 3, and the checks below expect that 3 to be still recorded. A new row at the end would
    // change their starting value.
    for (const auto& [code, command, readBack] : cases) {
        EXPECT_EQ(device.sendchangeNetworkTechnologySelectionMode(code), 0) << code;
        // Right after a set the device records the code it was asked for, not the one the modem
        // can report. For code 2 this is 2 here and becomes 1 only with the read below.
        EXPECT_EQ(device.networkTechnologySelectionMode(), code);
        EXPECT_TRUE(sent(modem.newLines(), command)) << command;
        EXPECT_EQ(device.updateTechSelectionMode(), 0) << code;
        EXPECT_EQ(device.networkTechnologySelectionMode(), readBack) << code;
    }
    // A mode the family does not know leaves the recorded code.
    modem.sim().control("on AT$NWRAT? reply \"\\r\\n$NWRAT: 5,2,0\\r\\n\\r\\nOK\\r\\n\"");
    // An answer that parses but holds an unknown mode counts as a successful read, hence 0 and not
    // -1. The code 3 from the last row stays recorded.
    EXPECT_EQ(device.updateTechSelectionMode(), 0);
    EXPECT_EQ(device.networkTechnologySelectionMode(), 3);
    modem.sim().control("on AT$NWRAT error");
    // The rule names the command without "?" or "=", so it refuses the read and the set alike.
    // Both must return -1 and leave 3 in place; in particular the refused code 1 must not be
    // recorded.
    EXPECT_EQ(device.updateTechSelectionMode(), -1);
    EXPECT_EQ(device.sendchangeNetworkTechnologySelectionMode(1), -1);
    EXPECT_EQ(device.networkTechnologySelectionMode(), 3);
    EXPECT_FALSE(device.setDomainMode(2)) << "the family has no domain command";
}

TEST(CorventModem, AFirstModeThatLeavesTheModemUnattachedReturnsToAutomaticAfter20s) {
    SimulatedDevice modem("registration searching", "corvent");
    auto& device = familytest::openFamilyModem<KVCorventWWANDevice>(modem);
    // The cycle reads the registration, so the device has seen the searching modem before the
    // "first" mode is chosen. The assertion after it stops the test if that premise does not hold.
    modem.cycle();
    ASSERT_FALSE(device.isAttached());
    ASSERT_EQ(device.sendchangeNetworkTechnologySelectionMode(2), 0);
    // Discards the set command itself, so that the lines checked below can only come from the
    // timer.
    modem.newLines();
    // Stops 1 ms short of the deadline, at 19.999 s, where nothing may have been sent and code 2
    // must still be recorded. The further 1 ms then reaches exactly 20 s, which pins the delay
    // from both sides.
    modem.scheduler().advance(KVCorventWWANDevice::kAutomaticFallbackDelay - 1ms);
    EXPECT_TRUE(modem.newLines().empty());
    EXPECT_EQ(device.networkTechnologySelectionMode(), 2);
    modem.scheduler().advance(1ms);
    // Comparing the whole list, and not just looking for the command, shows that the switch sends
    // this one line and nothing else. The recorded code follows to 0 without a read.
    EXPECT_EQ(modem.newLines(), std::vector<std::string>{"AT$NWRAT=0,2"});
    EXPECT_EQ(device.networkTechnologySelectionMode(), 0);
    EXPECT_FALSE(device.isAutomaticFallbackPending());
    // "Only" modes are the user's choice and stay.
    ASSERT_EQ(device.sendchangeNetworkTechnologySelectionMode(3), 0);
    EXPECT_FALSE(device.isAutomaticFallbackPending());
}

TEST(CorventModem, ANewSelectionCancelsThePendingSwitch) {
    SimulatedDevice modem("registration searching", "corvent");
    auto& device = familytest::openFamilyModem<KVCorventWWANDevice>(modem);
    ASSERT_EQ(device.sendchangeNetworkTechnologySelectionMode(4), 0);
    modem.scheduler().advance(10s);
    ASSERT_EQ(device.sendchangeNetworkTechnologySelectionMode(1), 0);
    modem.newLines();
    // This brings the clock to 40 s after code 4 was set, twice its delay. An "only" mode has
    // taken its place, so no line may go out and code 1 must stay.
    modem.scheduler().advance(30s);
    EXPECT_TRUE(modem.newLines().empty());
    EXPECT_EQ(device.networkTechnologySelectionMode(), 1);
    // Another "first" mode starts its own 20 s.
    ASSERT_EQ(device.sendchangeNetworkTechnologySelectionMode(4), 0);
    modem.scheduler().advance(10s);
    ASSERT_EQ(device.sendchangeNetworkTechnologySelectionMode(2), 0);
    modem.newLines();
    // With code 4 set at 0 s and code 2 at 10 s, this step runs from 10 s to 25 s. A surviving
    // first timer would fire at 20 s, inside the step; the second is due at 30 s, which the next 5
    // s reach.
    modem.scheduler().advance(15s);
    EXPECT_TRUE(modem.newLines().empty()) << "25 s after the first, 15 s after the second";
    modem.scheduler().advance(5s);
    EXPECT_EQ(modem.newLines(), std::vector<std::string>{"AT$NWRAT=0,2"});
    // A refused selection cancels too, and schedules nothing.
    ASSERT_EQ(device.sendchangeNetworkTechnologySelectionMode(2), 0);
    // The "=" limits this rule to set commands. The switch left pending by code 2 has to be gone
    // although the modem never took code 4, so the cancellation must not depend on the modem's
    // answer.
    modem.sim().control("on AT$NWRAT= error");
    EXPECT_EQ(device.sendchangeNetworkTechnologySelectionMode(4), -1);
    EXPECT_FALSE(device.isAutomaticFallbackPending());
}

TEST(CorventModem, AnAttachedModemKeepsItsFirstMode) {
    SimulatedDevice modem({}, "corvent");
    auto& device = familytest::openFamilyModem<KVCorventWWANDevice>(modem);
    ASSERT_EQ(device.sendchangeNetworkTechnologySelectionMode(2), 0);
    // Runs after the selection and before the delay ends, so the device knows that the modem is
    // attached by the time the 20 s are over.
    modem.cycle();
    ASSERT_TRUE(device.isAttached());
    modem.newLines();
    modem.scheduler().advance(KVCorventWWANDevice::kAutomaticFallbackDelay);
    // Only the fallback command is ruled out here. Unlike in the unattached tests, other lines may
    // be sent during the 20 s without failing this one.
    EXPECT_FALSE(sent(modem.newLines(), "AT$NWRAT=0,2"));
    EXPECT_EQ(device.networkTechnologySelectionMode(), 2);
}

// The simulator is told which name to report for each radio technology, and the device must decode
// it alike through cycle() and through updateNetworkinfo(). The expected value changes from step
// to step wherever possible, so a result left over from the step before would show.
TEST(CorventModem, OneDecodingForTheCycleAndTheDevicesRefresh) {
    SimulatedDevice modem("technology umts HSDPA", "corvent");
    auto& device = familytest::openFamilyModem<KVCorventWWANDevice>(modem);
    modem.cycle();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyHSDPA);
    // Exactly one query per cycle: a second one would mean that the technology is asked for in two
    // places.
    EXPECT_EQ(count(modem.newLines(), "AT$CNTI=0"), 1);
    modem.sim().control("technology umts HSPA+");
    EXPECT_EQ(device.updateNetworkinfo(), 0);
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyHSPA) << "HSPA+ reads as HSPA";
    // Code 3 restricts the simulated modem to GSM, so the HSPA+ set for UMTS no longer counts.
    // EDGE is what the simulator reports on its GSM side until the next control line changes it.
    ASSERT_EQ(device.sendchangeNetworkTechnologySelectionMode(3), 0);
    modem.cycle();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyEDGE);
    // GSM is not among the maker's names: the operator answer's GSM stands.
    modem.sim().control("technology gsm GSM");
    modem.cycle();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyGPRS);
    modem.sim().control("technology gsm EDGE");
    // The simulator is on EDGE now, but the command that would say so is refused. GPRS therefore
    // has to come from the operator answer, and the refresh still returns 0, because a refused
    // technology query does not make it fail.
    modem.sim().control("on AT$CNTI error");
    EXPECT_EQ(device.updateNetworkinfo(), 0);
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyGPRS) << "no answer: the standard decoding";
}

// The result of addPort does not say whether the device kept the port: it is false for the legacy
// port, which is kept, and true for the Ethernet interface. The device is built directly here and
// not by the factory, so the test supplies its own port configuration.
TEST(CorventPorts, TheLegacyDataPortsInterfaceIsTheDevicesToo) {
    // A modem whose data port is its Ethernet interface, with a legacy serial data port beside it.
    platform::FakeHardwareRegistry registry;
    registry.add("/usb1", platform::kUsbDeviceClass, {},
                 {{platform::kVendorIDKey, std::int64_t{5136}}, {platform::kProductIDKey, std::int64_t{28720}}});
    // One USB interface for each role: 0 carries the control port, 1 the legacy data port and 2
    // the Ethernet interface. The configuration below picks the serial ports by these numbers.
    for (int number : {0, 1, 2})
        registry.add("/usb1/if" + std::to_string(number), platform::kUsbInterfaceClass, "/usb1",
                     {{platform::kInterfaceNumberKey, std::int64_t{number}}});
    auto control = registry.add("/usb1/if0/tty", platform::kSerialClientClass, "/usb1/if0",
                                {{platform::kCalloutDeviceKey, "/dev/ttyCV0"}, {platform::kTTYDeviceKey, "ttyCV0"}});
    auto legacy = registry.add("/usb1/if1/tty", platform::kSerialClientClass, "/usb1/if1",
                               {{platform::kCalloutDeviceKey, "/dev/ttyCV1"}, {platform::kTTYDeviceKey, "ttyCV1"}});
    auto ethernet = registry.add("/usb1/if2/net", platform::kEthernetInterfaceClass, "/usb1/if2",
                                 {{platform::kBSDNameKey, "wwan0"}});
    // Builds one entry of the port list. The data port is matched by its class alone, but the two
    // serial ports share a class and are told apart by interface number. That number is a string
    // in the configuration and an integer in the registry, so the matching has to bridge the two
    // types.
    auto port = [](const char* role, plist::Dictionary matchs) {
        return plist::Value(plist::Dictionary{{"role", role}, {"matchs", plist::Value(std::move(matchs))}});
    };
    plist::Dictionary configuration{
        {"ports", plist::Value(plist::Array{
                      port("data", {{"IOClass", "IOEthernetInterface"}}),
                      port("control", {{"IOClass", "IOSerialBSDClient"}, {"bInterfaceNumber", "0"}}),
                      port("legacy-data", {{"IOClass", "IOSerialBSDClient"}, {"bInterfaceNumber", "1"}}),
                  })},
    };
    modemtest::PauseRecordingScheduler scheduler;
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::NotificationCenter center{scheduler};
    // The scheduler, defaults and notification center are declared before the device and therefore
    // destroyed after it, so they still exist while the device is being torn down.
    KVCorventWWANDevice device(control, configuration, KVWWANDeviceServices{scheduler, defaults, center, nullptr, {}, nullptr});
    KVWWANDevice& asTheFactorySeesIt = device;

    EXPECT_FALSE(asTheFactorySeesIt.addPort(legacy));
    ASSERT_TRUE(device.legacyPort());
    EXPECT_EQ(device.legacyPort()->deviceFile(), QStringLiteral("/dev/ttyCV1"));
    // The device was constructed on this port, so offering it a second time adds nothing.
    EXPECT_FALSE(asTheFactorySeesIt.addPort(control));
    EXPECT_TRUE(asTheFactorySeesIt.addPort(ethernet));
    EXPECT_TRUE(device.containsInterfaceNamed(QStringLiteral("wwan0")));
    // The legacy port answers to its tty name just as the Ethernet interface does to its BSD name.
    // The control port's name is refused although the device owns it, and an empty name must match
    // nothing, or a caller without a name would take this device for its own.
    EXPECT_TRUE(device.containsInterfaceNamed(QStringLiteral("ttyCV1")));
    EXPECT_FALSE(device.containsInterfaceNamed(QStringLiteral("ttyCV0")));
    EXPECT_FALSE(device.containsInterfaceNamed(QString()));
    // Removal has to drop the port and its name together; a name left behind would still claim
    // ttyCV1 for this device.
    asTheFactorySeesIt.removePort(legacy);
    EXPECT_FALSE(device.legacyPort());
    EXPECT_FALSE(device.containsInterfaceNamed(QStringLiteral("ttyCV1")));
}

}  // namespace
