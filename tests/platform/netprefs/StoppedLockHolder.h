#pragma once
// A child process that takes a lock and stops itself (SIGSTOP), as a writer
// stopped by a debugger or a terminal keeps holding it: the store's lock, or
// the lock file at a path (ofFile). The holder ends (killed and reaped) with
// the object or with `end`.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/netprefs/FileLock.h"
#include "platform/netprefs/Store.h"

namespace testing_support {

class StoppedLockHolder {
  public:
    explicit StoppedLockHolder(const std::string& root) : StoppedLockHolder(holdStoreLock, root) {}
    static StoppedLockHolder ofFile(const std::string& path) { return StoppedLockHolder(holdFileLock, path); }
    ~StoppedLockHolder() { end(); }
    StoppedLockHolder(const StoppedLockHolder&) = delete;
    StoppedLockHolder& operator=(const StoppedLockHolder&) = delete;

    // True once the child holds the lock and is stopped.
    bool holds() const { return stopped_; }

    void end() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        stopped_ = false;
    }

  private:
    static void holdStoreLock(const std::string& root) {
        netprefs::Store store(root);
        if (store.lock(true) != 0) ::_exit(1);
        ::raise(SIGSTOP);
    }
    static void holdFileLock(const std::string& path) {
        netprefs::FileLock lock(path);
        if (lock.acquire(std::chrono::milliseconds(0)) != 0) ::_exit(1);
        ::raise(SIGSTOP);
    }

    // Forks a child that runs `holdStopped`, which stops while it holds the lock.
    StoppedLockHolder(void (*holdStopped)(const std::string&), const std::string& where) {
        pid_ = ::fork();
        if (pid_ == 0) {
            holdStopped(where);
            ::_exit(0);
        }
        int status = 0;
        stopped_ = pid_ > 0 && ::waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
    }

    pid_t pid_ = -1;
    bool stopped_ = false;
};

}  // namespace testing_support
