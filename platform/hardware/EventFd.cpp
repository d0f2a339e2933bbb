#include "platform/hardware/EventFd.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace platform {

EventFd::EventFd() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

EventFd::~EventFd() { ::close(fd_); }

void EventFd::signal() {
    const std::uint64_t one = 1;
    // Only an overflow of the counter can fail, and it is readable then anyway.
    [[maybe_unused]] auto written = ::write(fd_, &one, sizeof one);
}

void EventFd::clear() {
    std::uint64_t count;
    [[maybe_unused]] auto got = ::read(fd_, &count, sizeof count);
}

}  // namespace platform
