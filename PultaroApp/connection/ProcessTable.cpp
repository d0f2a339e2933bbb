/*
 * Builds a sorted list of process records by walking the numeric folders of a proc tree and
 * reading a few small text files in each. The identifier comes from the folder's name, the owners
 * from status and the name from comm, with cmdline read only when comm may have been cut. An entry
 * that fails a required step is skipped without failing the whole read.
 */
#include "PultaroApp/connection/ProcessTable.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <sstream>

namespace {

// The kernel keeps command names of at most this many bytes.
constexpr std::size_t kCommandNameBytes = 15;

// At most `limit` bytes of the file; nothing when it cannot be read.
std::optional<std::string> readBounded(const std::string& path, std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text(limit, '\0');
    std::size_t size = 0;
    // One read() may give fewer bytes than asked, so the loop goes on to the limit or the end of
    // the file. An interrupted call is repeated; another error ends the loop with the bytes read
    // so far.
    while (size < limit) {
        const ssize_t part = ::read(fd, text.data() + size, limit - size);
        if (part < 0 && errno == EINTR) continue;
        if (part <= 0) break;
        size += static_cast<std::size_t>(part);
    }
    ::close(fd);
    text.resize(size);
    return text;
}

std::optional<pid_t> pidOf(const char* entry) {
    const std::string_view name(entry);
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    // The whole entry name must be a positive number that fits: "123" gives 123, while "self",
    // "12a" and "0" give none.
    if (error != std::errc() || end != name.data() + name.size() || pid <= 0) return std::nullopt;
    return pid;
}

// The real and effective owner from the "Uid:" line of a status file.
bool readOwners(const std::string& status, ProcessRecord& record) {
    std::istringstream lines(status);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.starts_with("Uid:")) continue;
        // The real owner comes first on the line and the effective one second, so "Uid: 1000 0 0
        // 0" gives 1000 and 0. Signed parsing lets a negative number be refused before the cast.
        std::istringstream fields(line.substr(4));
        long long real = -1;
        long long effective = -1;
        if (!(fields >> real >> effective) || real < 0 || effective < 0) return false;
        record.realUid = static_cast<uid_t>(real);
        record.effectiveUid = static_cast<uid_t>(effective);
        return true;
    }
    return false;
}

// The base name of argv[0], from the NUL-separated command line.
std::string programBaseName(const std::string& commandLine) {
    // Without a NUL, find() gives npos and substr() takes the whole text. "/usr/bin/tool", a NUL
    // and "-v" give "tool".
    const std::string first = commandLine.substr(0, commandLine.find('\0'));
    const std::size_t slash = first.rfind('/');
    return slash == std::string::npos ? first : first.substr(slash + 1);
}

}  // namespace

std::optional<std::vector<ProcessRecord>> readProcessTable(const std::string& procRoot) {
    DIR* folder = ::opendir(procRoot.c_str());
    if (folder == nullptr) return std::nullopt;
    std::vector<ProcessRecord> records;
    while (const dirent* entry = ::readdir(folder)) {
        const std::optional<pid_t> pid = pidOf(entry->d_name);
        if (!pid) continue;
        const std::string base = procRoot + '/' + entry->d_name + '/';
        ProcessRecord record{*pid, 0, 0, {}};
        const std::optional<std::string> status = readBounded(base + "status", 16 * 1024);
        std::optional<std::string> command = readBounded(base + "comm", 64);
        if (!status || !command || !readOwners(*status, record)) continue;
        if (!command->empty() && command->back() == '\n') command->pop_back();
        if (command->empty() || command->size() > kCommandNameBytes) continue;
        record.name = *command;
        // A name of exactly 15 bytes may be whole or cut. If comm holds "captive-network" and the
        // program was started as /usr/bin/captive-network-helper, the 22-byte base name replaces
        // it; a base name that doesn't begin with those 15 bytes leaves comm's name in place.
        if (command->size() == kCommandNameBytes) {
            const std::string program =
                programBaseName(readBounded(base + "cmdline", 4096).value_or(std::string()));
            if (program.size() > kCommandNameBytes && program.starts_with(*command)) record.name = program;
        }
        records.push_back(std::move(record));
    }
    ::closedir(folder);
    // readdir() promises no order, so the order by identifier is made here.
    std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    return records;
}
