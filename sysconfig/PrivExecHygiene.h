#pragma once
// What a setuid program must not take over from whoever started it, undone
// before it reads anything, and the check of its request channel.

#include <cstdint>

namespace sysconfig {

// Descriptors 0 to 2 opened on /dev/null when they are closed (so that no
// file the tool opens later becomes its standard error), every other
// descriptor closed whatever the descriptor limit says, the environment
// emptied, every signal's action set to default and the signal mask emptied,
// umask 022, working folder "/", resource limits reset (below), interval
// timers cleared, and the process made non-dumpable (no core file, no
// tracing by the user). Answers 0 or the errno of the first step that
// failed.
//
// Resource limits: file size, CPU time, data, address space and resident
// size unlimited; stack 8 MiB; core files 0; 256 open files. The data limit
// is not a small one because Linux counts every private mapping against it.
// Where a hard limit can't be raised (no root, or no right to raise limits)
// the soft limit goes as near to its value as the hard limit allows.
std::int32_t PrivExecDestroyInheritedEnvironment();

// 0 when both descriptors are connected UNIX stream sockets; ENOTSOCK,
// EPROTOTYPE, EAFNOSUPPORT or ENOTCONN otherwise.
std::int32_t PrivExecCheckRequestChannel(int fdIn, int fdOut);

}  // namespace sysconfig
