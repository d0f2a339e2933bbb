/*
 * Identifies the calling process by matching the channel's peer credentials with the tool's
 * parent, then reading that process's start time from /proc. The parent is checked before and
 * after the read, which ties the start time to the same process.
 */
#include "sysconfig/PrivExecCaller.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "sysconfig/UnixIO.h"

namespace sysconfig {

namespace {

// The start time is field 22; fields 3 on follow the command name.
constexpr int kFieldsAfterNameToStartTime = 22 - 3;
// A longer text would be cut off here.
constexpr std::size_t kMaxStatBytes = 4096;

std::int32_t readStat(pid_t pid, std::string& text) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    text.assign(kMaxStatBytes, '\0');
    std::size_t got = 0;
    const std::int32_t status = UnixIORead(fd, text.data(), text.size(), &got);
    ::close(fd);
    text.resize(got);
    return status == EPIPE ? 0 : status;  // the text ends before the buffer does
}

}  // namespace

std::optional<std::uint64_t> PrivExecParseStartTime(std::string_view stat) {
    // The last ")" ends the name, so "7 (a) b) S 1" gives the name "a) b" and the fields start at
    // S. A missing "(" is npos, which is greater than nameEnd, so one comparison covers both
    // faults.
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string_view::npos || stat.find('(') > nameEnd) return std::nullopt;
    std::string_view rest = stat.substr(nameEnd + 1);
    // Pass 0 reads field 3 and pass 19 reads field 22. Each pass starts at the blank before its
    // field.
    for (int field = 0; field <= kFieldsAfterNameToStartTime; ++field) {
        if (rest.empty() || rest.front() != ' ') return std::nullopt;
        rest.remove_prefix(1);
        const std::size_t end = rest.find(' ');
        const std::string_view value = rest.substr(0, end);
        if (value.empty()) return std::nullopt;
        if (field == kFieldsAfterNameToStartTime) {
            std::uint64_t startTime = 0;
            const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), startTime);
            // The whole field must be digits; a number followed by other characters is refused.
            if (error != std::errc() || stop != value.data() + value.size()) return std::nullopt;
            return startTime;
        }
        if (end == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(end);
    }
    return std::nullopt;
}

std::int32_t PrivExecIdentifyCaller(int channel, PrivExecCaller& caller) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(channel, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return errno;
    // A peer outside this pid namespace is reported as 0, and getppid answers 0 for such a parent,
    // so equality alone would accept that pair.
    if (size != sizeof peer || peer.pid <= 0 || peer.pid != ::getppid() || peer.uid != ::getuid())
        return EPERM;
    std::string stat;
    if (std::int32_t status = readStat(peer.pid, stat); status != 0) return status;
    const std::optional<std::uint64_t> startTime = PrivExecParseStartTime(stat);
    if (!startTime) return EINVAL;
    // While the parent lives its id can't be reused: still the parent, the
    // start time read is its own.
    if (::getppid() != peer.pid) return ESRCH;
    // Written only after every check has passed, so a failure leaves the caller's structure
    // untouched.
    caller = {peer.pid, *startTime, peer.uid};
    return 0;
}

}  // namespace sysconfig
