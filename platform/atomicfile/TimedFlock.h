#pragma once
// flock with a deadline. flock has no timed form, and a holder that is
// stopped (SIGSTOP, a debugger) keeps its lock for as long as it is stopped:
// that must not hang everyone after it.

#include <chrono>

namespace atomicfile {

// Takes the exclusive lock on `fd`, asking again after a pause that grows from
// 1 ms to 50 ms. 0, EWOULDBLOCK when someone else still holds it after
// `patience` (zero: tried once), or flock's errno.
int lockWithin(int fd, std::chrono::milliseconds patience);

}  // namespace atomicfile
