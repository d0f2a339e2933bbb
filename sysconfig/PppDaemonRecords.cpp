/*
 * Writes and reads the text form of a daemon's record and decides whether the recorded process is
 * still that daemon. A lookup goes from service id to record path, to parsed record, to a pidfd
 * whose process must carry the service's link name on its command line. The searches over all
 * daemons list the run folder and put each id found through that same check. Nothing is cached, so
 * each answer describes the moment of the call.
 */
#include "sysconfig/PppDaemonRecords.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <charconv>

#include "sysconfig/PppValues.h"

namespace sysconfig {

namespace {

constexpr const char* kLinkPrefix = "pultaro-";
constexpr const char* kRecordSuffix = ".pid";
constexpr long kMaxPid = 4194304;  // the kernel's pid_max limit
constexpr std::size_t kMaxInterfaceName = 15;
// Ample for a valid record: seven digits of pid, fifteen characters of name and two newlines make
// 24 bytes.
constexpr std::size_t kMaxRecordSize = 256;
constexpr std::size_t kMaxCommandLine = 65536;

// Gives an empty text when the file can't be opened or is a symbolic link, so callers see a
// missing file as an empty one. Content beyond `limit` is cut off without notice. It reads in a
// loop because one read may return less than the file holds.
std::string readSmallFile(const std::string& path, std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return {};
    std::string content(limit, '\0');
    std::size_t length = 0;
    for (ssize_t n; length < limit && (n = ::read(fd, content.data() + length, limit - length)) > 0;)
        length += n;
    ::close(fd);
    content.resize(length);
    return content;
}

// Takes the first word off `text` and leaves the rest: "812\nppp0\n" gives "812" and leaves
// "\nppp0\n". The word is a view into the caller's text and lives no longer than that does.
std::string_view nextWord(std::string_view& text) {
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) {
        text = {};
        return {};
    }
    const std::size_t end = text.find_first_of(" \t\r\n", start);
    const std::string_view word =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end);
    return word;
}

}  // namespace

std::string PppDaemonLinkName(const std::string& serviceID) { return kLinkPrefix + serviceID; }

std::string PppDaemonRunFolder(const std::string& root) { return root + "/run"; }

std::string PppDaemonRecordPath(const std::string& root, const std::string& serviceID) {
    return PppDaemonRunFolder(root) + "/" + PppDaemonLinkName(serviceID) + kRecordSuffix;
}

std::string PppDaemonRecordText(const PppDaemonRecord& record) {
    return std::to_string(record.pid) + "\n" + record.interfaceName + "\n";
}

std::optional<PppDaemonRecord> PppDaemonRecordParse(std::string_view text) {
    const std::string_view pidWord = nextWord(text);
    const std::string_view name = nextWord(text);
    long pid = 0;
    // The end must be reached as well as no error reported, since from_chars stops quietly at the
    // first non-digit: "812x" would otherwise pass as 812.
    const auto [end, error] = std::from_chars(pidWord.data(), pidWord.data() + pidWord.size(), pid);
    if (error != std::errc() || end != pidWord.data() + pidWord.size() || pid <= 0 || pid > kMaxPid)
        return std::nullopt;
    if (name.empty() || name.size() > kMaxInterfaceName || name.find('/') != std::string_view::npos)
        return std::nullopt;
    return PppDaemonRecord{static_cast<pid_t>(pid), std::string(name)};
}

bool PppDaemonCommandLineNamesLink(const std::string& commandLine, const std::string& link) {
    std::vector<std::string> words;
    // A command line ends with a NUL, which adds no empty last word:
    // "pppd\0linkname\0pultaro-A1\0" splits into three.
    for (std::size_t start = 0; start < commandLine.size();) {
        const std::size_t end = commandLine.find('\0', start);
        words.push_back(
            commandLine.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Whole words are compared, so the link "pultaro-A1" is not found in "pultaro-A12". Writing
    // the bound as i + 1 keeps it from wrapping when there are no words.
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i] == "linkname" && words[i + 1] == link) return true;
    }
    return false;
}

int PppDaemonOpen(const PppDaemonRecord& record, const std::string& serviceID) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, record.pid, 0));
    if (pidfd < 0) return -1;
    const std::string commandLine =
        readSmallFile("/proc/" + std::to_string(record.pid) + "/cmdline", kMaxCommandLine);
    // A pidfd polls readable once its process has exited. Polling after the command line was read
    // matters: a process still running now held the pid during the read, so the line was its own.
    // A failed poll counts as not running.
    pollfd exited{pidfd, POLLIN, 0};
    if (!PppDaemonCommandLineNamesLink(commandLine, PppDaemonLinkName(serviceID)) ||
        ::poll(&exited, 1, 0) != 0) {
        ::close(pidfd);
        return -1;
    }
    return pidfd;
}

std::optional<PppDaemonRecord> PppDaemonRecordRead(const std::string& root, const std::string& serviceID) {
    // The id becomes part of a file name, so it is checked before a path is built from it.
    if (!PppIsValidFileID(serviceID)) return std::nullopt;
    return PppDaemonRecordParse(readSmallFile(PppDaemonRecordPath(root, serviceID), kMaxRecordSize));
}

std::optional<PppDaemonRecord> PppRunningDaemon(const std::string& root, const std::string& serviceID) {
    const std::optional<PppDaemonRecord> record = PppDaemonRecordRead(root, serviceID);
    if (!record) return std::nullopt;
    const int pidfd = PppDaemonOpen(*record, serviceID);
    if (pidfd < 0) return std::nullopt;
    ::close(pidfd);
    return record;
}

std::vector<RunningPppDaemon> PppRunningDaemons(const std::string& root) {
    std::vector<RunningPppDaemon> running;
    DIR* dir = ::opendir(PppDaemonRunFolder(root).c_str());
    if (dir == nullptr) return running;
    const std::string prefix = kLinkPrefix;
    const std::string suffix = kRecordSuffix;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // The strict length test leaves at least one character for the id and keeps prefix and
        // suffix from overlapping: "pultaro-.pid", 12 characters long, is skipped.
        if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
            !name.ends_with(suffix))
            continue;
        // For "pultaro-A1.pid" this takes 14 - 8 - 4 = 2 characters from position 8, "A1".
        const std::string serviceID = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (std::optional<PppDaemonRecord> record = PppRunningDaemon(root, serviceID))
            running.push_back({serviceID, std::move(*record)});
    }
    ::closedir(dir);
    return running;
}

std::optional<RunningPppDaemon> PppRunningDaemonWithInterface(const std::string& root,
                                                              const std::string& interfaceName) {
    if (interfaceName.empty()) return std::nullopt;
    for (RunningPppDaemon& daemon : PppRunningDaemons(root)) {
        if (daemon.record.interfaceName == interfaceName) return std::move(daemon);
    }
    return std::nullopt;
}

}  // namespace sysconfig
