/*
 * Opens pseudo-terminal pairs and maintains the symbolic links that point at their slave paths. A
 * PseudoTerminal owns only its master descriptor, and -1 means closed, so moves and close() reset
 * it to keep one descriptor from being closed twice. The slave path survives close(), which lets a
 * caller still compare it with a link's target when taking that link away.
 */
#include "tools/modemsim/host/PseudoTerminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace modemsim {

namespace {

// Reads errno at the moment of the call, so it must come straight after the failed call. In open()
// the exception is built before the destructor of the local object closes the master.
std::system_error systemError(const char* what) {
    return std::system_error(errno, std::generic_category(), what);
}

}  // namespace

PseudoTerminal PseudoTerminal::open() {
    PseudoTerminal pty;
    pty.master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (pty.master_ < 0) throw systemError("posix_openpt");
    if (grantpt(pty.master_) != 0 || unlockpt(pty.master_) != 0) throw systemError("unlockpt");
    std::vector<char> name(256);
    if (ptsname_r(pty.master_, name.data(), name.size()) != 0) throw systemError("ptsname_r");
    pty.slavePath_ = name.data();
    // Raw mode on the slave, so that the line discipline neither echoes the modem's own output
    // back to it nor rewrites line ends before a terminal has configured the port. The pair keeps
    // these settings after the slave is closed again.
    int slave = ::open(pty.slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) throw systemError("open slave");
    termios attributes{};
    if (tcgetattr(slave, &attributes) == 0) {
        cfmakeraw(&attributes);
        tcsetattr(slave, TCSANOW, &attributes);
    }
    ::close(slave);
    return pty;
}

PseudoTerminal::PseudoTerminal(PseudoTerminal&& other) noexcept
    : master_(other.master_), slavePath_(std::move(other.slavePath_)) {
    other.master_ = -1;
}

PseudoTerminal& PseudoTerminal::operator=(PseudoTerminal&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far would leak if it were overwritten without this.
        close();
        master_ = other.master_;
        slavePath_ = std::move(other.slavePath_);
        other.master_ = -1;
    }
    return *this;
}

PseudoTerminal::~PseudoTerminal() { close(); }

void PseudoTerminal::close() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

std::string replaceSymlink(const std::string& target, const std::string& link) {
    // The process number keeps two simulators from sharing a temporary name: process 42 makes
    // "/dev/x.tmp-42" for "/dev/x". It stays in the link's own directory because rename can't
    // cross file systems.
    std::string temporary = link + ".tmp-" + std::to_string(getpid());
    ::unlink(temporary.c_str());
    if (::symlink(target.c_str(), temporary.c_str()) != 0)
        return std::string("symlink: ") + std::strerror(errno);
    if (::rename(temporary.c_str(), link.c_str()) != 0) {
        // The reason is taken before unlink, which may change errno.
        std::string reason = std::string("rename: ") + std::strerror(errno);
        ::unlink(temporary.c_str());
        return reason;
    }
    // "port" gives ".", "/dev/port" gives "/dev", and "/port" gives an empty string that becomes
    // "/". The directory is synced because the new name is an entry in it; failing to open it
    // isn't an error.
    std::string directory = link.find('/') == std::string::npos ? "." : link.substr(0, link.rfind('/'));
    if (directory.empty()) directory = "/";
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return {};
}

void removeSymlinkIfTarget(const std::string& link, const std::string& target) {
    std::vector<char> buffer(4096);
    ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size() - 1);
    // readlink adds no terminating null, so the text is cut by the returned length. A missing name
    // or one that isn't a link gives -1 and is left alone.
    if (n > 0 && std::string(buffer.data(), static_cast<size_t>(n)) == target) ::unlink(link.c_str());
}

}  // namespace modemsim
