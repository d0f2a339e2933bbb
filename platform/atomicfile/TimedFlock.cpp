/*
 * Polls flock without blocking: lockWithin sets the deadline and the pauses, and tryLock makes
 * each attempt, repeating it at once when a signal interrupts.
 */
#include "platform/atomicfile/TimedFlock.h"

#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace atomicfile {

namespace {

// Short against the seconds a writer holds a lock.
constexpr std::chrono::milliseconds kFirstPause{1};
constexpr std::chrono::milliseconds kLongestPause{50};

int tryLock(int fd) {
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

}  // namespace

int lockWithin(int fd, std::chrono::milliseconds patience) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + patience;
    std::chrono::milliseconds pause = kFirstPause;
    int error = tryLock(fd);
    while (error == EWOULDBLOCK) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) break;
        // Cutting the last sleep to the time left puts a final try at the deadline: with 100 ms,
        // the pauses run about 1, 2, 4, 8, 16, 32 and then 37 instead of 50.
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, kLongestPause);
        error = tryLock(fd);
    }
    return error;
}

}  // namespace atomicfile
