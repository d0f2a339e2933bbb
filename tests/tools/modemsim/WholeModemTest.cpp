// The simulator as a whole USB modem: the device directory the hardware registry reads, its ports,
// plugging and unplugging, the late legacy-data port and the manual clock.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/plist/PropertyList.h"
#include "tools/modemsim/harness/ModemSimProcess.h"
#include "tools/modemsim/harness/SerialClient.h"

namespace modemsim {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The modem's clock stands still until advance() moves it, so delays can be checked to the
// millisecond however slow the machine is.
ModemSimProcess::Options wholeModem(std::string profile = "generic", std::string script = "") {
    ModemSimProcess::Options options;
    options.profile = std::move(profile);
    options.script = std::move(script);
    options.wholeModem = true;
    options.manualClock = true;
    return options;
}

std::string descriptionPath(const ModemSimProcess& sim) { return sim.devicePath() + "/device.plist"; }

plist::Value description(const ModemSimProcess& sim) {
    plist::ReadResult read = plist::readXmlFile(descriptionPath(sim));
    // ASSERT can't be used in a function that returns a value. After a failed read the caller gets
    // an empty value, in which it has to expect its keys to be missing.
    EXPECT_TRUE(read) << read.error;
    return read ? *read.value : plist::Value();
}

// The ports the description lists, as (link name, interface); each link must point at a
// pseudo-terminal that exists.
std::vector<std::pair<std::string, int64_t>> listedPorts(const ModemSimProcess& sim) {
    std::vector<std::pair<std::string, int64_t>> ports;
    plist::Value value = description(sim);
    const plist::Value* array = value.find("ports");
    if (!array || !array->asArray()) return ports;
    for (const plist::Value& entry : *array->asArray()) {
        // A missing key becomes null or an empty optional here, so the check below catches it
        // before anything is dereferenced.
        const std::string* name = entry.find("name") ? entry.find("name")->asString() : nullptr;
        std::optional<int64_t> interface =
            entry.find("interface") ? entry.find("interface")->asInteger() : std::nullopt;
        if (!name || !interface) {
            ADD_FAILURE() << "a port entry without name or interface";
            continue;
        }
        fs::path link = fs::path(sim.devicePath()) / *name;
        // symlink_status looks at the link itself; a plain status would follow it and describe the
        // terminal. The next line then looks up the target exactly as the link stores it.
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link))) << *name;
        EXPECT_TRUE(fs::exists(fs::read_symlink(link))) << *name;
        ports.emplace_back(*name, *interface);
    }
    return ports;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(WholeModem, DescribesItselfInTheDeviceDirectory) {
    ModemSimProcess sim(wholeModem("halden"));
    plist::Value value = description(sim);
    ASSERT_TRUE(value.find("idVendor") && value.find("idProduct") && value.find("family") &&
                value.find("serial"));
    EXPECT_EQ(value.find("idVendor")->asInteger(), 0x1209);
    EXPECT_EQ(value.find("idProduct")->asInteger(), 0x7A04);
    EXPECT_EQ(*value.find("family")->asString(), "halden");
    EXPECT_TRUE(value.find("serial")->asString()->starts_with("SIM"));
    using Ports = std::vector<std::pair<std::string, int64_t>>;
    EXPECT_EQ(listedPorts(sim), (Ports{{"ttySIM0", 0}, {"ttySIM1", 1}}));
}

TEST(WholeModem, NamesTheProductOfEachFamily) {
    // The numbers run on from 31232 (0x7A00) in table order, so halden at 31236 is the 0x7A04 of
    // the test above.
    const std::vector<std::pair<const char*, int64_t>> products = {
        {"generic", 31232}, {"ati", 31233},     {"mistral", 31234}, {"vexo", 31235},
        {"halden", 31236},  {"corvent", 31237}, {"averon", 31238},
    };
    for (const auto& [family, product] : products) {
        ModemSimProcess sim(wholeModem(family));
        plist::Value value = description(sim);
        ASSERT_TRUE(value.find("idProduct")) << family;
        EXPECT_EQ(value.find("idProduct")->asInteger(), product) << family;
        EXPECT_EQ(*value.find("family")->asString(), family);
    }
}

TEST(WholeModem, AnswersOnEveryPortWithUnsolicitedResultsOnTheControlPort) {
    ModemSimProcess sim(wholeModem("generic", "pin-lock on"));
    SerialClient data(sim.portPath(0));
    SerialClient control(sim.portPath(1));
    EXPECT_TRUE(contains(control.command("AT+CPIN?"), "+CPIN: SIM PIN"));
    // The echo shows here because the line arrives before its own ATE0 takes effect. +CREG=1
    // switches on the unsolicited result awaited below.
    EXPECT_EQ(control.command("ATE0;+CREG=1"), "ATE0;+CREG=1\r\r\nOK\r\n");
    // Unlocking on the data port lets the modem register, and that change is announced on the
    // control port. The echo here shows that ATE0 worked on the other port only.
    EXPECT_EQ(data.command("AT+CPIN=1234"), "AT+CPIN=1234\r\r\nOK\r\n") << "the data port keeps its echo";
    EXPECT_EQ(control.readUntil("\r\n+CREG: 1\r\n", 2s), "\r\n+CREG: 1\r\n");
    EXPECT_EQ(data.readFor(50ms), "") << "no unsolicited results on the data port";
    EXPECT_TRUE(contains(data.command("ATD*99#"), "CONNECT"));
    EXPECT_TRUE(contains(control.command("AT+CSQ"), "+CSQ: 20,99"))
        << "the control port answers during the call";
}

TEST(WholeModem, UnplugsDescriptionFirstAndPlugsItBackWithTheSameSerial) {
    ModemSimProcess sim(wholeModem());
    std::string serial = *description(sim).find("serial")->asString();
    {
        // The port has to be open before the unplugging for the hang-up to be seen; the block
        // closes this client before the modem is plugged back in.
        SerialClient control(sim.portPath(1));
        sim.unplug();
        EXPECT_TRUE(control.hungUp(2s)) << "the ports go with the modem";
    }
    EXPECT_FALSE(fs::exists(descriptionPath(sim)));
    // Looking at the link itself matters: a link left behind with its terminal gone would count as
    // absent if exists() followed it.
    EXPECT_FALSE(fs::exists(fs::symlink_status(sim.portPath(0))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(sim.portPath(1))));

    EXPECT_EQ(sim.plug(), sim.devicePath());
    EXPECT_EQ(*description(sim).find("serial")->asString(), serial);
    EXPECT_EQ(listedPorts(sim).size(), 2u);
    SerialClient control(sim.portPath(1));
    EXPECT_TRUE(contains(control.command("AT+CGSN"), "353270000000017"));
    EXPECT_TRUE(sim.control("plug").starts_with("error: ")) << "it is plugged in already";
    EXPECT_EQ(sim.replug(), sim.devicePath());
    EXPECT_EQ(*description(sim).find("serial")->asString(), serial);
}

TEST(WholeModem, AddsTheLegacyDataPortLate) {
    ModemSimProcess::Options options = wholeModem();
    options.latePort = 300ms;
    ModemSimProcess sim(options);
    using Ports = std::vector<std::pair<std::string, int64_t>>;
    // 299 ms and 1 ms make exactly the 300 ms of latePort, so the port is seen missing just before
    // its time and present at it.
    sim.advance(299ms);
    EXPECT_EQ(listedPorts(sim), (Ports{{"ttySIM0", 0}, {"ttySIM1", 1}}));
    sim.advance(1ms);
    EXPECT_EQ(listedPorts(sim), (Ports{{"ttySIM0", 0}, {"ttySIM1", 1}, {"ttySIM2", 2}}));
    SerialClient legacy(sim.portPath(2));
    EXPECT_EQ(legacy.command("AT"), "AT\r\r\nOK\r\n");
    // The test moves no time after this, so the port must return at once and not wait another 300
    // ms.
    sim.replug();
    EXPECT_EQ(listedPorts(sim).size(), 3u) << "the port comes back with the modem";
}

TEST(WholeModem, AddsTheLegacyDataPortOnRequestOnly) {
    ModemSimProcess sim(wholeModem());
    sim.advance(60s);
    EXPECT_EQ(listedPorts(sim).size(), 2u);
    sim.addLatePort();
    EXPECT_EQ(listedPorts(sim).size(), 3u);
    ModemSimProcess single;
    EXPECT_TRUE(single.control("late-port").starts_with("error: ")) << "one port has no legacy-data port";
}

TEST(WholeModem, MovesTimeOnlyWhenTheTestSaysSo) {
    ModemSimProcess sim(wholeModem("generic", "register-delay 5000\necho off"));
    SerialClient control(sim.portPath(1));
    EXPECT_EQ(control.command("AT+CREG=1;+CREG?"), "\r\n+CREG: 1,2\r\n\r\nOK\r\n");
    ASSERT_EQ(sim.control("on AT+CGMI delay 400"), "ok");
    // Written without waiting for an answer, since none can come until the clock moves.
    control.write("AT+CGMI\r");
    // These 100 ms are real time and don't count for the modem: it still needs the full 400, given
    // below as 399 and 1.
    EXPECT_EQ(control.readFor(100ms), "") << "the delay waits for the clock";
    sim.advance(399ms);
    EXPECT_EQ(control.readFor(50ms), "");
    sim.advance(1ms);
    EXPECT_EQ(control.readUntil("OK\r\n", 2s), "\r\nPultaro\r\n\r\nOK\r\n");
    // 400 ms have gone by since the start, so this brings the clock to 4999 and the next step to
    // the 5000 of register-delay.
    sim.advance(4599ms);
    EXPECT_EQ(control.readFor(50ms), "") << "still searching";
    sim.advance(1ms);
    EXPECT_EQ(control.readUntil("\r\n+CREG: 1\r\n", 2s), "\r\n+CREG: 1\r\n");
    ModemSimProcess real;
    EXPECT_TRUE(real.control("advance 10").starts_with("error: ")) << "a real clock is not moved by hand";
    // The clock can be switched while the simulator runs; the advance refused a line earlier is
    // then accepted.
    EXPECT_EQ(real.control("clock manual"), "ok");
    EXPECT_EQ(real.control("advance 10"), "ok");
}

}  // namespace
}  // namespace modemsim
