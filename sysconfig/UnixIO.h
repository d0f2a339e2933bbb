#pragma once
// Exact-length I/O on descriptors, descriptor passing over UNIX sockets, and
// file copies. Every function answers 0 or an errno value; an early end of
// stream is EPIPE.
//
// On a non-blocking descriptor the I/O functions wait for it to become ready,
// until their deadline: then they answer ETIMEDOUT. A blocking descriptor
// blocks in the kernel call itself, so a deadline only bounds non-blocking
// ones.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace sysconfig {

using UnixIODeadline = std::chrono::steady_clock::time_point;
inline constexpr UnixIODeadline kUnixIONoDeadline = UnixIODeadline::max();

// Moves exactly `count` bytes, retrying after EINTR. A read that meets the
// end of the stream ends with EPIPE. `done` (optional) receives the bytes
// moved, also on failure.
std::int32_t UnixIORead(int fd, void* buffer, std::size_t count, std::size_t* done = nullptr,
                        UnixIODeadline deadline = kUnixIONoDeadline);
std::int32_t UnixIOWrite(int fd, const void* buffer, std::size_t count, std::size_t* done = nullptr,
                         UnixIODeadline deadline = kUnixIONoDeadline);

// One message: the data byte "D" with `fd` in an SCM_RIGHTS control message.
std::int32_t UnixIOWriteDescriptor(int socket, int fd);
// Receives one such message; `fd` must hold -1 on entry and receives a
// descriptor marked close-on-exec. Anything but exactly that message is
// EINVAL (a descriptor that came with a malformed message is closed).
std::int32_t UnixIOReadDescriptor(int socket, int& fd, UnixIODeadline deadline = kUnixIONoDeadline);

// Waits until `fd` is ready for `events` (poll's POLLIN, POLLOUT; an error or
// hang-up counts as ready, the next call reports it): 0, or ETIMEDOUT once
// the deadline has passed.
std::int32_t UnixIOWaitUntilReady(int fd, short events, UnixIODeadline deadline);

// Copies from `source` to `dest` until the end of `source`.
std::int32_t UnixIOCopyDescriptorToDescriptor(int source, int dest);

// Copies a file: the destination is created or truncated in place with the
// source's permission bits less setuid, setgid and sticky, and gets the
// source's access and modification times.
std::int32_t UnixIOCopyFile(const std::string& sourcePath, const std::string& destPath);

// Sets SIGPIPE to be ignored, so that writing to a peer that went away gives
// EPIPE instead of ending the process.
std::int32_t UnixIOIgnoreSIGPIPE();

}  // namespace sysconfig
