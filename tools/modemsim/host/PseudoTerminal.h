// A pseudo-terminal pair whose slave side plays the modem's serial port, and the symbolic link
// that gives it a stable name.
#pragma once

#include <string>

namespace modemsim {

class PseudoTerminal {
  public:
    // Opens a pair with a non-blocking master and a raw slave; throws std::system_error.
    static PseudoTerminal open();

    PseudoTerminal() = default;
    PseudoTerminal(PseudoTerminal&& other) noexcept;
    PseudoTerminal& operator=(PseudoTerminal&& other) noexcept;
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    ~PseudoTerminal();

    bool isOpen() const { return master_ >= 0; }
    int master() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }
    // Closing the master hangs the line up: the terminal's reads end and it sees a hang-up.
    void close();

  private:
    int master_ = -1;
    std::string slavePath_;
};

// Points `link` at `target` by renaming a new link over it, so that the name never dangles
// half-made; empty on success, else the reason.
std::string replaceSymlink(const std::string& target, const std::string& link);
// Removes `link` when it still points at `target` (another simulator may have taken the name).
void removeSymlinkIfTarget(const std::string& link, const std::string& target);

}  // namespace modemsim
