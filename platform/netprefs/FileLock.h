#pragma once
// An exclusive advisory lock (flock) on a lock file, held from `acquire`
// until `release` or destruction. Other processes that take the same lock
// wait for it, but never longer than they were told to: a holder that is
// stopped (SIGSTOP, a debugger) keeps the lock for as long as it is stopped,
// and that must not hang everyone after it. The lock goes away with the
// process, so a killed writer never leaves the store locked.

#include <chrono>
#include <string>

namespace netprefs {

class FileLock {
  public:
    explicit FileLock(std::string path) : path_(std::move(path)) {}
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // 0, EWOULDBLOCK when someone else still holds the lock after `patience`
    // (zero: tried once), or the errno of opening the lock file. The file is
    // created with mode 0600: only its owner may take the lock, so no other
    // user can stall a writer.
    int acquire(std::chrono::milliseconds patience);
    void release();
    bool held() const { return fd_ >= 0; }

  private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace netprefs
