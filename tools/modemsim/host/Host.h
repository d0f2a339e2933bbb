// Runs a modem on a pseudo-terminal: feeds it the terminal's bytes, carries out its timed output,
// logs the lines it received and serves the control socket.
#pragma once

#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "tools/modemsim/Modem.h"
#include "tools/modemsim/host/ControlServer.h"
#include "tools/modemsim/host/PseudoTerminal.h"

namespace modemsim {

struct HostOptions {
    std::string link;
    std::string controlPath;
    std::string logPath;
};

class Host {
  public:
    // Opens the pseudo-terminal, the link, the log and the control socket; throws on failure.
    Host(Modem& modem, HostOptions options);
    ~Host();

    // Serves until `quit` arrives on the control socket or `stopFd` becomes readable.
    void run(int stopFd);

  private:
    using Millis = Modem::Millis;

    Millis now() const;
    void openLine();
    void hangUp();
    void enqueue(Output output);
    void writePending();
    void readTerminal();
    void checkSlave();
    // Runs a control line; false when it asked the simulator to quit.
    bool handleControl(int client, const std::string& line);
    void log(const std::vector<std::string>& lines);

    Modem& modem_;
    HostOptions options_;
    PseudoTerminal pty_;
    std::unique_ptr<ControlServer> control_;
    FILE* log_ = nullptr;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::deque<Action> pending_;
    Millis readyAt_ = 0;
    bool slaveOpen_ = false;
    Millis nextSlaveCheck_ = 0;
};

}  // namespace modemsim
