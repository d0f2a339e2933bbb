#include "platform/atomicfile/WholeFileRead.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace atomicfile {

Descriptor::~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
}

int readToEnd(int fd, std::string& text, std::size_t limit) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        if (static_cast<std::size_t>(n) > limit - text.size()) return EFBIG;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

RegularFileRead readRegularFile(const std::string& path, std::size_t limit, bool followLinks) {
    RegularFileRead read;
    // Non-blocking, so that opening a FIFO does not wait for a writer, and
    // never taking a terminal as the controlling one.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW);
    const Descriptor fd(::open(path.c_str(), flags));
    if (fd.get() < 0) {
        read.error = errno;
        return read;
    }
    if (::fstat(fd.get(), &read.facts) != 0) {
        read.error = errno;
        return read;
    }
    read.opened = true;
    if (!S_ISREG(read.facts.st_mode)) {
        read.error = kNotRegularFile;
        return read;
    }
    if (read.facts.st_size < 0 || static_cast<std::uintmax_t>(read.facts.st_size) > limit) {
        read.error = EFBIG;
        return read;
    }
    // The size is a hint only: the file may grow while it is read.
    read.text.reserve(static_cast<std::size_t>(read.facts.st_size));
    read.error = readToEnd(fd.get(), read.text, limit);
    if (read.error != 0) read.text.clear();
    return read;
}

std::string readErrorText(int error, std::size_t limit) {
    if (error == kNotRegularFile) return "not a regular file";
    if (error == EFBIG) return "larger than " + std::to_string(limit) + " bytes";
    return std::strerror(error);
}

}  // namespace atomicfile
