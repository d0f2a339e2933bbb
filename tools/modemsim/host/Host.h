// Runs a modem on pseudo-terminals: feeds it each terminal's bytes, carries out its timed output,
// logs the lines it received and serves the control socket. Either one port behind a link (the
// single-port mode) or a whole USB modem in a device directory.
#pragma once

#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/modemsim/Modem.h"
#include "tools/modemsim/host/ControlServer.h"
#include "tools/modemsim/host/DeviceDirectory.h"
#include "tools/modemsim/host/PseudoTerminal.h"
#include "tools/modemsim/host/TunPort.h"

namespace modemsim {

struct HostOptions {
    std::string link;       // single-port mode: the link to the one port
    std::string deviceDir;  // whole-modem mode: the device directory
    std::string controlPath;
    std::string logPath;
    // Each logged line begins with the time it was received (CLOCK_REALTIME, seconds with
    // nanoseconds) and a blank: for benches that time the other side's reaction to an answer.
    bool logTimes = false;
    // Time moves only on the control socket's "advance MS".
    bool manualClock = false;
    // Whole-modem mode: the legacy-data port appears this long after the start.
    std::optional<Modem::Millis> latePortMillis;
    // Whole-modem mode: the network data port, a TUN interface of this name made while the modem
    // is plugged in (needs CAP_NET_ADMIN); none when empty.
    std::string tunName;
};

// Interfaces of the whole modem.
constexpr size_t kDataInterface = 0;
constexpr size_t kControlInterface = 1;
constexpr size_t kLegacyDataInterface = 2;
constexpr size_t kDeviceInterfaces = 3;

class Host {
  public:
    // Opens the pseudo-terminals, the link or the device directory, the log and the control
    // socket; throws on failure. `modem` has one port per line: one, or kDeviceInterfaces.
    Host(Modem& modem, HostOptions options);
    ~Host();

    // Serves until `quit` arrives on the control socket or `stopFd` becomes readable.
    void run(int stopFd);

  private:
    using Millis = Modem::Millis;

    // One port of the modem and the pseudo-terminal it answers on while plugged in.
    struct Line {
        PseudoTerminal pty;
        std::deque<Action> pending;
        Millis readyAt = 0;  // when the next pending action may run
        bool slaveOpen = false;
        std::chrono::steady_clock::time_point nextSlaveCheck;
    };

    bool deviceMode() const { return directory_ != nullptr; }
    Millis now() const;
    // Plugs the modem in: its lines on new pseudo-terminals, then the link or the directory.
    void plug();
    // The modem goes away: the directory's description and links or the link, then the lines.
    void unplug();
    void openLine(size_t port);
    void closeLine(size_t port);
    std::string publish();
    void addLatePort();
    void announce();
    void hangUp(size_t port);
    void enqueue(Output output);
    void writePending(size_t port);
    void readTerminal(size_t port);
    void checkSlave(size_t port);
    void runDue();
    void advanceClock(Millis millis);
    // Runs a control line; false when it asked the simulator to quit.
    bool handleControl(int client, const std::string& line);
    void log(const std::vector<std::string>& lines);
    // The network data port follows the modem's data call.
    void syncDataLink();

    Modem& modem_;
    HostOptions options_;
    std::vector<Line> lines_;  // by port, which is the interface number
    std::unique_ptr<DeviceDirectory> directory_;
    std::unique_ptr<TunPort> tun_;
    std::unique_ptr<ControlServer> control_;
    FILE* log_ = nullptr;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::optional<Millis> manualNow_;
    bool plugged_ = false;
    bool latePortWanted_ = false;
    std::optional<Millis> latePortAt_;
};

}  // namespace modemsim
