// Which ports the tool configures: a modem's among the machine's devices,
// and in a copy of the tool in the build tree, the pseudo-terminals its
// device folder links to.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/hardware/FakeHardwareRegistry.h"
#include "support/FileContents.h"
#include "support/TempFolder.h"
#include "vantrel/DeviceFolderPorts.h"
#include "vantrel/ModemPorts.h"

namespace {

using namespace vantrel;

// A USB modem with a serial port and a network interface, beside the
// machine's own serial line and wired interface.
void addMachineWithAModem(platform::FakeHardwareRegistry& registry) {
    registry.add("/usb1/1-2", platform::kUsbDeviceClass, {}, {{platform::kVendorIDKey, std::int64_t{0x12d1}}});
    registry.add("/usb1/1-2/1-2:1.0", platform::kUsbInterfaceClass, "/usb1/1-2");
    registry.add("/usb1/1-2/1-2:1.0/ttyUSB0", platform::kSerialClientClass, "/usb1/1-2/1-2:1.0",
                 {{platform::kTTYDeviceKey, std::string("ttyUSB0")}});
    registry.add("/usb1/1-2/1-2:1.4/net/wwan0", platform::kEthernetInterfaceClass, "/usb1/1-2",
                 {{platform::kBSDNameKey, std::string("wwan0")}});
    registry.add("/pnp0/00:01/tty/ttyS0", platform::kSerialClientClass, {},
                 {{platform::kTTYDeviceKey, std::string("ttyS0")}});
    registry.add("/pci0000:00/0000:00:1f.6/net/eth0", platform::kEthernetInterfaceClass, {},
                 {{platform::kBSDNameKey, std::string("eth0")}});
}

TEST(ModemPorts, OnlyPortsOnAUSBDeviceAreModemPorts) {
    platform::FakeHardwareRegistry registry;
    addMachineWithAModem(registry);
    const std::pair<const char*, bool> cases[] = {
        {"ttyUSB0", true},        // the modem's serial port
        {"wwan0", true},          // the modem's network interface
        {"ttyS0", false},         // the machine's serial line
        {"eth0", false},          // the machine's wired interface
        {"tty1", false},          // a virtual console: no device behind it
        {"console", false},
        {"ttyUSB9", false},       // not there
        {"/dev/ttyUSB0", false},  // a path, not a name
        {"../ttyUSB0", false},
        {"", false},
    };
    for (const auto& [name, accepted] : cases) EXPECT_EQ(VantrelIsModemPortIn(registry, name), accepted) << name;
}

TEST(ModemPorts, TheMachinesConsolesAndSerialLinesAreNoModems) {
    for (const char* name : {"tty", "tty0", "tty1", "console", "ttyS0", "ptmx", "lo"})
        EXPECT_FALSE(VantrelIsModemPort(name)) << name;
}

// A pseudo-terminal of this test, as the simulated modem's ports are.
class PseudoTerminal {
  public:
    PseudoTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) path_ = ::ptsname(master_);
    }
    ~PseudoTerminal() {
        if (master_ >= 0) ::close(master_);
    }
    const std::string& path() const { return path_; }

  private:
    int master_ = -1;
    std::string path_;
};

TEST(DeviceFolderPorts, OnlyLinksToPseudoTerminalsInDevAreTheFoldersTerminals) {
    PseudoTerminal terminal;
    ASSERT_FALSE(terminal.path().empty());
    struct stat pseudo {};
    ASSERT_EQ(::stat(terminal.path().c_str(), &pseudo), 0);
    TempFolder devices;
    TempFolder elsewhere;
    const auto link = [&](const std::string& name, const std::string& target) {
        std::filesystem::create_symlink(target, devices / name);
    };
    link("ttySIM0", terminal.path());
    link("tty1", "/dev/tty1");
    link("console", "/dev/console");
    link("ttyS0", "/dev/ttyS0");
    link("ttyLINKED", devices / "console");
    link("ttyMASTER", "/dev/ptmx");
    link("ttyNULL", "/dev/null");
    // Device nodes made outside /dev (root only; without them the rows still
    // hold for a missing target).
    ::mknod((elsewhere / "console-node").c_str(), S_IFCHR | 0600, ::makedev(5, 1));
    ::mknod((elsewhere / "pts-node").c_str(), S_IFCHR | 0600, pseudo.st_rdev);
    link("ttyCONSOLENODE", elsewhere / "console-node");
    link("ttyPTSNODE", elsewhere / "pts-node");
    ::mknod((devices / "ttyOWNNODE").c_str(), S_IFCHR | 0600, pseudo.st_rdev);
    testing_support::writeFile(elsewhere / "file", "x");
    link("ttyFILE", elsewhere / "file");
    link("ttyGONE", elsewhere / "gone");

    const PortLookup copysPorts = makeDeviceFolderPortLookup(devices.path());
    struct Case {
        const char* name;
        bool terminal;  // one of the folder's terminals
        bool port;      // a port the copy configures
    };
    const Case cases[] = {
        {"ttySIM0", true, true},
        {"tty1", false, false},
        {"console", false, false},
        {"ttyS0", false, false},
        {"ttyLINKED", false, false},       // a link to a link to the console
        {"ttyMASTER", false, false},       // the multiplexer, not a terminal
        {"ttyNULL", false, false},
        {"ttyCONSOLENODE", false, false},  // the console's numbers outside /dev
        {"ttyPTSNODE", false, false},      // a pseudo-terminal's numbers outside /dev
        {"ttyOWNNODE", false, false},      // the same, in the folder itself
        {"ttyFILE", false, false},
        {"ttyGONE", false, false},
        {"ttyNONE", false, false},
        {"../ttySIM0", false, false},
        {"", false, false},
        // Any network interface, but no other terminal of the machine.
        {"lo", false, true},
        {"bonding_masters", false, false},  // a file beside the interfaces
        {"tty", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VantrelIsFolderTerminal(devices.path(), c.name), c.terminal) << c.name;
        EXPECT_EQ(copysPorts(c.name), c.port) << c.name;
    }
}

}  // namespace
