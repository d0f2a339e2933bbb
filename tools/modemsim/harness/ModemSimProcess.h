// Runs the simulator executable as a child process on a fresh pseudo-terminal, for tests of
// anything that talks AT. Everything lives in a private temporary folder that goes away with it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace modemsim {

class ModemSimProcess {
  public:
    struct Options {
        std::string profile = "generic";
        std::string script;  // directives, one per line, applied before the modem starts
        std::chrono::milliseconds startTimeout{5000};
    };

    // Starts the simulator and waits for its slave path; throws std::runtime_error on failure.
    explicit ModemSimProcess(const Options& options);
    ModemSimProcess();
    ~ModemSimProcess();
    ModemSimProcess(const ModemSimProcess&) = delete;
    ModemSimProcess& operator=(const ModemSimProcess&) = delete;

    // The pseudo-terminal the modem answers on, and the stable link to it.
    const std::string& slavePath() const { return slavePath_; }
    const std::string& linkPath() const { return linkPath_; }

    // Sends one directive on the control socket; the answer: "ok", "ok <path>" or "error: ...".
    std::string control(const std::string& directive);
    // Lines the modem received so far, as its log holds them.
    std::vector<std::string> receivedLines() const;
    // Plugs the modem in again on a new pseudo-terminal; the new slave path.
    std::string replug();
    // Ends the simulator (also done by the destructor).
    void stop();

    // The simulator executable: $MODEMSIM_EXECUTABLE, else the one built with this helper.
    static std::string executable();

  private:
    pid_t pid_ = -1;
    int output_ = -1;
    int controlSocket_ = -1;
    std::string directory_;
    std::string linkPath_;
    std::string controlPath_;
    std::string logPath_;
    std::string slavePath_;
};

}  // namespace modemsim
