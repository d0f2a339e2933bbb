/*
 * Takes and drops the flock through a descriptor that is kept only while the lock is held.
 */
#include "platform/netprefs/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/atomicfile/TimedFlock.h"

namespace netprefs {

int FileLock::acquire(std::chrono::milliseconds patience) {
    if (fd_ >= 0) return 0;
    // O_NOFOLLOW makes a symbolic link at the path an error.
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return errno;
    if (const int error = atomicfile::lockWithin(fd, patience); error != 0) {
        ::close(fd);
        return error;
    }
    fd_ = fd;
    return 0;
}

void FileLock::release() {
    // Makes a second release, or the destructor's, harmless.
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace netprefs
