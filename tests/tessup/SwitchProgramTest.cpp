// The built tessup-switch: its dry run, its answers to command lines it cannot
// use, and, on a modem that umockdev stands in for, the request it sends
// through libusb and what it makes of the device's answers.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/FileContents.h"

namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `argv` (the program first, looked up in PATH) in a process group of its
// own, with its standard error on a pseudo-terminal when `errOnTerminal` (the
// console logger writes only to a terminal), and gathers its output; gives
// up after 10 s.
ProgramRun runProgram(std::vector<std::string> argv, bool errOnTerminal = false) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return {};
    std::string terminal;
    if (errOnTerminal) {
        err[0] = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (err[0] < 0 || ::grantpt(err[0]) != 0 || ::unlockpt(err[0]) != 0) return {};
        terminal = ::ptsname(err[0]);
        err[1] = ::open(terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    } else if (::pipe2(err, O_CLOEXEC) != 0) {
        return {};
    }
    std::vector<char*> pointers;
    for (auto& word : argv) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // The preloaded library of umockdev comes before the sanitizer's.
        ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
        ::execvp(pointers[0], pointers.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    ProgramRun run;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&run.out, &run.err};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int open = 2;
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        if (::poll(fds, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char chunk[4096];
            const ssize_t got = ::read(fds[i].fd, chunk, sizeof chunk);
            if (got > 0) {
                into[i]->append(chunk, static_cast<std::size_t>(got));
            } else {  // the end of a pipe, or EIO once no one holds the terminal
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0) ::close(fd.fd);
    if (child > 0) {  // never -1: that would signal every process
        if (open > 0) ::kill(-child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

ProgramRun runSwitch(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), PN_TESSUP_SWITCH_BINARY);
    return runProgram(arguments);
}

TEST(SwitchProgram, ADryRunPrintsTheSetupPacket) {
    const ProgramRun run = runSwitch({"--dry-run", "--vid", "0x1234", "--pid", "0x5678"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "dry run for 1234:5678; nothing is sent\n"
              "setup packet 40 01 00 00 03 00 00 00\n"
              "bmRequestType 0x40 bRequest 1 wValue 0 wIndex 3 wLength 0, no data, time-out 500 ms\n");
    EXPECT_EQ(run.err, "");
}

TEST(SwitchProgram, ACommandLineItCannotUseExitsWithStatus2AndTheUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--vid", "0x12345", "--pid", "1"},
        {"--bus", "0", "--address", "1"},
        {"--bus", "1", "--address", "200", "--dry-run"},
        {"--vid", "1234"},
        {"--frobnicate"},
    };
    for (const auto& arguments : cases) {
        const ProgramRun run = runSwitch(arguments);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("tessup-switch: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("\nusage: tessup-switch"), std::string::npos) << run.err;
    }
    const ProgramRun help = runSwitch({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: tessup-switch", 0), 0u);
}

TEST(SwitchProgram, ADeviceThatIsNotThereIsAnError) {
    // No bus of a test machine has a device at the last address of bus 255
    // (and one without USB cannot list any).
    const ProgramRun run = runSwitch({"--bus", "255", "--address", "127", "--vid", "1209", "--pid", "7a0f"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("tessup-switch: ", 0), 0u) << run.err;
}

// The modem in its other mode at bus 1 address 5, under umockdev: its device
// node answers a control request only when the request's eight setup bytes
// are those of the script's record, and with the record's status.
struct DeviceCase {
    const char* what;
    std::vector<std::string> arguments;
    const char* record;  // the URB the device answers: type 2 (control), endpoint 0, status, ..., setup bytes
    const char* logged;
};

TEST(SwitchProgram, SendsTheRequestThroughLibusbAndSucceedsWhateverTheDeviceAnswers) {
    const std::vector<std::string> udev = {"--bus", "001",  "--address", "005",
                                           "--vid", "1209", "--pid",     "7a0f"};
    const DeviceCase cases[] = {
        {"taken", udev, "0 2 0 0 0 8 0 0 4001000003000000",
         "1209:7a0f at bus 1 address 5: mode-change request completed"},
        {"by ids alone",
         {"--vid", "1209", "--pid", "7a0f"},
         "0 2 0 0 0 8 0 0 4001000003000000",
         "1209:7a0f at bus 1 address 5: mode-change request completed"},
        {"stalled", udev, "0 2 0 -32 0 8 0 0 4001000003000000",
         "1209:7a0f at bus 1 address 5: mode-change request failed: LIBUSB_ERROR_PIPE"},
        // A device that waits for other bytes refuses ours: the completed cases above saw exactly these.
        {"refused", udev, "0 2 0 0 0 8 0 0 4001000004000000",
         "1209:7a0f at bus 1 address 5: mode-change request failed"},
    };
    for (const DeviceCase& c : cases) {
        TempFolder folder;
        testing_support::writeFile(
            folder / "modem.ioctl",
            std::string("@DEV /dev/bus/usb/001/005 (usbdevfs)\nUSBDEVFS_REAPURBNDELAY ") + c.record + "\n");
        std::vector<std::string> argv = {"umockdev-run",
                                         "--device",
                                         PN_SOURCE_DIR "/tests/tessup/modem-before-switch.umockdev",
                                         "--ioctl",
                                         "/dev/bus/usb/001/005=" + folder / "modem.ioctl",
                                         "--",
                                         PN_TESSUP_SWITCH_BINARY};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun run = runProgram(argv, true);
        EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.logged), std::string::npos) << c.what << ": " << run.err;
    }
}

// The same place holding a device the switcher does not list (a simulated
// modem already in its modem mode): named by its place alone it is refused
// before anything is opened; with its ids given it would be taken.
TEST(SwitchProgram, RefusesAnUnlistedDeviceNamedByItsPlaceAlone) {
    std::string description = testing_support::readFile(PN_SOURCE_DIR "/tests/tessup/modem-before-switch.umockdev");
    for (auto [from, to] : {std::pair{"PRODUCT=1209/7a0f/", "PRODUCT=1209/7a00/"},
                            std::pair{"idProduct=7a0f", "idProduct=7a00"}, std::pair{"09120f7a", "0912007a"}}) {
        const std::size_t at = description.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        description.replace(at, std::string_view(from).size(), to);
    }
    TempFolder folder;
    testing_support::writeFile(folder / "other.umockdev", description);
    const ProgramRun run = runProgram({"umockdev-run", "--device", folder / "other.umockdev", "--",
                                       PN_TESSUP_SWITCH_BINARY, "--bus", "1", "--address", "5"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err,
              "tessup-switch: 1209:7a00 at bus 1 address 5 is no modem the switcher lists; give its --vid and --pid "
              "to switch it\n");
}

TEST(SwitchProgram, LeavesAloneAnotherDeviceThatCameAtTheAddress) {
    const ProgramRun run = runProgram(
        {"umockdev-run", "--device", PN_SOURCE_DIR "/tests/tessup/modem-before-switch.umockdev", "--",
         PN_TESSUP_SWITCH_BINARY, "--bus", "1", "--address", "5", "--vid", "1209", "--pid", "7a00"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "tessup-switch: no USB device 1209:7a00 at bus 1 address 5\n");
}

}  // namespace
