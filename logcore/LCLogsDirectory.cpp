/*
 * Works out the folder for the application's data and logs, and makes such a folder private to its
 * owner. The path functions take the environment values as arguments and touch no files; the
 * default variants feed them the process's own environment. makeOwnFolder() is separate: it
 * creates the folder, then checks and tightens it through one open descriptor, and reports trouble
 * as text instead of throwing.
 */
#include "logcore/LCLogsDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifndef LC_BUNDLE_NAME
#error "LC_BUNDLE_NAME names the support folder; the build defines it"
#endif

namespace logcore {

namespace {

// XDG ignores relative paths: they would depend on the working folder.
bool usable(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::string supportDirectory(const char* xdgDataHome, const char* home, const char* temporaryFolder,
                             std::string_view bundleName) {
    // The first absolute path wins: data home, then home, then the temporary folder, then "/tmp".
    // "/data/" with the bundle name "App" gives "/data/App".
    std::string base;
    if (usable(xdgDataHome)) {
        base = xdgDataHome;
    } else if (usable(home)) {
        base = std::string(home) + "/.local/share";
    } else {
        base = usable(temporaryFolder) ? temporaryFolder : "/tmp";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/" + std::string(bundleName);
}

std::string defaultSupportDirectory() {
    return supportDirectory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), std::getenv("TMPDIR"),
                            LC_BUNDLE_NAME);
}

std::string logsDirectory(const char* xdgDataHome, const char* home, const char* temporaryFolder,
                          std::string_view bundleName) {
    return supportDirectory(xdgDataHome, home, temporaryFolder, bundleName) + "/Logs";
}

std::string defaultLogsDirectory() { return defaultSupportDirectory() + "/Logs"; }

std::string makeOwnFolder(const std::string& path) {
    if (path.empty() || path.front() != '/') return "\"" + path + "\" is not an absolute path";
    // Starts behind the root slash: "/a/b/c" makes "/a" and "/a/b" here, and "/a/b/c" below with
    // the tighter mode. Parents that already exist keep their mode.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string parent = path.substr(0, slash);
        if (::mkdir(parent.c_str(), 0755) != 0 && errno != EEXIST)
            return "cannot make " + parent + ": " + std::strerror(errno);
    }
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return "cannot make " + path + ": " + std::strerror(errno);
    // Opened without following a link, so that the folder checked is the one changed.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // O_DIRECTORY and O_NOFOLLOW make the open fail with one of these two errors when a file or a
    // link stands in the folder's place.
    if (fd < 0) return errno == ENOTDIR || errno == ELOOP ? path + " is not a folder"
                                                          : "cannot open " + path + ": " + std::strerror(errno);
    struct stat facts {};
    std::string problem;
    // Ownership is checked before the mode is changed, so another user's folder stays as it is.
    // The mask 07777 takes in the set-id and sticky bits, so a folder with mode 01700 is also
    // reset to 0700.
    if (::fstat(fd, &facts) != 0) {
        problem = "cannot read " + path + ": " + std::strerror(errno);
    } else if (facts.st_uid != ::geteuid()) {
        problem = path + " belongs to another user";
    } else if ((facts.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0) {
        problem = "cannot close " + path + " to others: " + std::strerror(errno);
    }
    ::close(fd);
    return problem;
}

}  // namespace logcore
