/*
 * Picks the log folder from the environment, makes it if needed, and opens or removes files in it.
 * Every open and removal goes through logFolder again, so the choice and the privacy check are
 * repeated each time and nothing is cached. An unusable folder comes back as an empty string,
 * which callers must treat as no logging.
 */
#include "Sorvik/LogFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Sorvik/Environment.h"

namespace sorvik {

namespace {

bool makePrivateFolder(const std::string& path) {
    if (path.empty() || path.front() != '/') return false;
    // Parents as the user's own folders would be; the last one private.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    }
    ::mkdir(path.c_str(), 0700);
    struct stat info {};
    // The mkdir results are ignored because the folder may already exist; this check decides.
    // lstat does not follow a link in the last part, so a link there is refused.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
    // A folder found in place keeps the mode its owner gave it: one that
    // others may enter is not used.
    return (info.st_mode & 0077) == 0;
}

std::string chosenFolder() {
    if (const char* own = environmentValue("SORVIK_LOG_DIR"); own != nullptr && *own == '/') return own;
    if (const char* state = environmentValue("XDG_STATE_HOME"); state != nullptr && *state == '/')
        return std::string(state) + "/sorvik";
    if (const char* home = environmentValue("HOME"); home != nullptr && *home == '/')
        return std::string(home) + "/.local/state/sorvik";
    return {};
}

}  // namespace

std::string logFolder() {
    // Trailing slashes must go: with "/a/logs/" lstat would follow a link named logs, and the
    // check for links would miss it.
    std::string folder = chosenFolder();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return makePrivateFolder(folder) ? folder : std::string();
}

int openLogFile(const std::string& name, bool truncate) {
    const std::string folder = logFolder();
    if (folder.empty() || name.empty() || name.find('/') != std::string::npos) return -1;
    const int flags = O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | (truncate ? O_TRUNC : 0);
    const int fd = ::open((folder + "/" + name).c_str(), flags, 0600);
    if (fd < 0) return -1;
    struct stat info {};
    // Checks the opened descriptor rather than the path, so the answer is about the very file that
    // will be written.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    // The mode given to open counts only for a new file, so an older one with wider rights is
    // narrowed here.
    if ((info.st_mode & 0077) != 0) ::fchmod(fd, 0600);
    return fd;
}

void removeLogFile(const std::string& name) {
    const std::string folder = logFolder();
    if (!folder.empty() && !name.empty() && name.find('/') == std::string::npos)
        ::unlink((folder + "/" + name).c_str());
}

}  // namespace sorvik
