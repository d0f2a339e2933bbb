/*
 * Holds an flock on a folder through an open descriptor: the constructor opens the folder and
 * lockWithin takes the lock within the given patience.
 */
#include "platform/atomicfile/FolderLock.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/atomicfile/TimedFlock.h"

namespace atomicfile {

FolderLock::FolderLock(const std::string& folder, std::chrono::milliseconds patience)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) held_ = lockWithin(fd_, patience) == 0;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace atomicfile
