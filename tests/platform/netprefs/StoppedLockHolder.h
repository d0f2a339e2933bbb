#pragma once
// A child process that takes the store's lock and stops itself (SIGSTOP),
// as a writer stopped by a debugger or a terminal keeps holding it. The
// holder ends (killed and reaped) with the object or with `end`.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/netprefs/Store.h"

namespace testing_support {

class StoppedLockHolder {
  public:
    explicit StoppedLockHolder(const std::string& root) {
        pid_ = ::fork();
        if (pid_ == 0) {
            netprefs::Store store(root);
            if (store.lock(true) != 0) ::_exit(1);
            ::raise(SIGSTOP);
            ::_exit(0);
        }
        int status = 0;
        stopped_ = pid_ > 0 && ::waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
    }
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
    pid_t pid_ = -1;
    bool stopped_ = false;
};

}  // namespace testing_support
