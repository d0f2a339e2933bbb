// Runs the simulator executable as a child process, for tests of anything that talks AT: one port
// behind a link, or a whole USB modem in a device directory. Everything lives in a private
// temporary folder that goes away with it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace modemsim {

class ModemSimProcess {
  public:
    struct Options {
        std::string profile = "generic";
        std::string script;  // directives, one per line, applied before the modem starts
        std::chrono::milliseconds startTimeout{5000};
        // A whole modem (data, control and, on request, legacy-data port) in a device directory.
        bool wholeModem = false;
        // Whole modem: the legacy-data port appears this long after the start.
        std::optional<std::chrono::milliseconds> latePort{};
        // Time moves only when the test calls advance(), from 0 at the start.
        bool manualClock = false;
        // Whole modem: the network data port's TUN interface (needs root); none when empty.
        std::string tun{};
        // Each received line begins with the time it came ("SECONDS.NANOSECONDS ").
        bool logTimes = false;
    };

    // Starts the simulator and waits for its slave path; throws std::runtime_error on failure.
    explicit ModemSimProcess(const Options& options);
    ModemSimProcess();
    ~ModemSimProcess();
    ModemSimProcess(const ModemSimProcess&) = delete;
    ModemSimProcess& operator=(const ModemSimProcess&) = delete;

    // One port: the pseudo-terminal the modem answers on, and the stable link to it.
    const std::string& slavePath() const { return slavePath_; }
    const std::string& linkPath() const { return linkPath_; }
    // Whole modem: the device directory, and the link to the port of a USB interface number.
    const std::string& devicePath() const { return devicePath_; }
    std::string portPath(std::size_t interface) const;

    // Sends one directive on the control socket; the answer: "ok", "ok <path>" or "error: ...".
    std::string control(const std::string& directive);
    // The SMS-SUBMIT PDUs the modem accepted with +CMGS, in hex as typed, oldest first.
    std::vector<std::string> sentPdus();
    // How many arriving messages the network holds because the storage is full.
    std::size_t heldMessages();
    // Lines the modem received so far, as its log holds them.
    std::vector<std::string> receivedLines() const;
    // Blocks until the modem has received at least `count` lines, woken by each write to its log
    // (no polling); false when `within` passes first. Tells a test that the code under test has
    // sent its command, e.g. before advancing a manual clock to answer it.
    bool waitForReceivedLines(std::size_t count, std::chrono::milliseconds within);
    // Plugs the modem in again on new pseudo-terminals; the new slave path (one port) or the
    // device directory.
    std::string replug();
    // Takes the modem away, and plugs it in again (the answer as replug()).
    void unplug();
    std::string plug();
    // Whole modem: the legacy-data port appears now.
    void addLatePort();
    // Manual clock: moves the modem's time on; what falls due is written when this returns.
    void advance(std::chrono::milliseconds duration);
    // Ends the simulator (also done by the destructor).
    void stop();

    // The simulator executable: $MODEMSIM_EXECUTABLE, else the one built with this helper.
    static std::string executable();

  private:
    // The line the simulator prints each time the modem is plugged in.
    std::string announced();

    pid_t pid_ = -1;
    int output_ = -1;
    int controlSocket_ = -1;
    std::string directory_;
    std::string linkPath_;
    std::string controlPath_;
    std::string logPath_;
    std::string slavePath_;
    std::string devicePath_;
};

}  // namespace modemsim
