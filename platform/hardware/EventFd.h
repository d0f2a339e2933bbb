#pragma once
// A wake-up descriptor: signal() makes it readable for poll() until clear().
// Any thread may signal; signals before a clear() count once.

namespace platform {

class EventFd {
  public:
    EventFd();  // throws std::system_error when the system has no descriptor left
    ~EventFd();
    EventFd(const EventFd&) = delete;
    EventFd& operator=(const EventFd&) = delete;

    int descriptor() const { return fd_; }
    void signal();
    void clear();

  private:
    int fd_;
};

}  // namespace platform
