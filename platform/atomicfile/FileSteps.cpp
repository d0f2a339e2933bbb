/*
 * Provides the low-level steps for putting a file durably on disk: splitting its path, filling and
 * syncing it, then syncing its folder. Failures are returned as errno values, with 0 for success.
 */
#include "platform/atomicfile/FileSteps.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/atomicfile/WholeFileRead.h"

namespace atomicfile::steps {

// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x", so the answer can always be
// opened as a folder.
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // write() may take only part of the buffer; the rest goes in the next round.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int fillAndClose(int fd, std::string_view bytes, unsigned mode, const char*& failedStep) {
    int error = 0;
    if (::fchmod(fd, mode & 07777) != 0) {
        error = errno;
        failedStep = "set the mode of";
    } else if ((error = writeAll(fd, bytes)) != 0) {
        failedStep = "write";
    } else if (::fsync(fd) != 0) {
        error = errno;
        failedStep = "sync";
    }
    // Closes after a failure too, but keeps the first error, which tells more.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
        failedStep = "close";
    }
    return error;
}

int syncFolder(int fd) { return ::fsync(fd) != 0 && errno != EINVAL ? errno : 0; }

int syncFolder(const std::string& folder) {
    const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return errno;
    return syncFolder(dir.get());
}

}  // namespace atomicfile::steps
