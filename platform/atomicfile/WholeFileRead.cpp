#include "platform/atomicfile/WholeFileRead.h"

#include <unistd.h>

#include <cerrno>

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

}  // namespace atomicfile
