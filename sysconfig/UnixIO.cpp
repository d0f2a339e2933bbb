/*
 * Carries descriptor reads, writes and copies through to the end, turning partial transfers,
 * interruptions and non-blocking descriptors into one status. The read and write loops hand a
 * failed call's errno to one retry decision, which waits with poll when the descriptor was not
 * ready and says whether to call again. Copying is built on the exact-length read and write, with
 * the read's EPIPE serving as the mark for the end of the data. Deadlines are points on the steady
 * clock, so one deadline spans all the waits of a transfer.
 */
#include "sysconfig/UnixIO.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <memory>
#include <new>

namespace sysconfig {

namespace {

constexpr char kDescriptorByte = 'D';
constexpr std::size_t kCopyBufferBytes = 65536;

// A one-byte message with room for one passed descriptor. It points into
// itself, so it stays where it was made.
struct DescriptorMessage {
    explicit DescriptorMessage(char first) : byte(first) {
        message.msg_iov = &iov;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
    }
    DescriptorMessage(const DescriptorMessage&) = delete;
    DescriptorMessage& operator=(const DescriptorMessage&) = delete;

    // The descriptor travels beside this byte, because a stream socket on Linux needs real data to
    // carry control data.
    char byte;
    iovec iov{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
};

// After a call failed with `error`: 0 to call again (interrupted, or a
// non-blocking descriptor that became ready), else the status to answer.
std::int32_t retryAfter(int error, int fd, short events, UnixIODeadline deadline) {
    if (error == EINTR) return 0;
    if (error == EAGAIN || error == EWOULDBLOCK) return UnixIOWaitUntilReady(fd, events, deadline);
    return error;
}

}  // namespace

std::int32_t UnixIOWaitUntilReady(int fd, short events, UnixIODeadline deadline) {
    using std::chrono::milliseconds;
    for (;;) {
        int timeout = -1;
        if (deadline != kUnixIONoDeadline) {
            const auto left = deadline - std::chrono::steady_clock::now();
            // Checked before each poll, so a deadline already past answers ETIMEDOUT without
            // asking whether the descriptor is ready.
            if (left <= left.zero()) return ETIMEDOUT;
            // Rounded up, so that the wait never ends just before the deadline.
            const auto rounded = std::chrono::ceil<milliseconds>(left).count();
            // With 2.3 ms left, poll waits up to 3 ms. A wait too long for an int of milliseconds
            // is cut short, and the loop goes on with the rest.
            timeout = static_cast<int>(std::min<std::int64_t>(rounded, INT_MAX));
        }
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, timeout);
        if (ready > 0) return 0;
        // A poll that timed out or was interrupted goes round again, and the deadline check above
        // decides.
        if (ready < 0 && errno != EINTR) return errno;
    }
}

std::int32_t UnixIORead(int fd, void* buffer, std::size_t count, std::size_t* done, UnixIODeadline deadline) {
    auto* bytes = static_cast<char*>(buffer);
    std::size_t moved = 0;
    std::int32_t status = 0;
    // A count of 0 answers 0 without calling read. If the stream ends after 3 of 10 bytes, the
    // status is EPIPE and done receives 3.
    while (moved < count) {
        const ssize_t n = ::read(fd, bytes + moved, count - moved);
        if (n > 0) {
            moved += static_cast<std::size_t>(n);
        } else if (n == 0) {
            status = EPIPE;
            break;
        } else if ((status = retryAfter(errno, fd, POLLIN, deadline)) != 0) {
            break;
        }
    }
    if (done != nullptr) *done = moved;
    return status;
}

std::int32_t UnixIOWrite(int fd, const void* buffer, std::size_t count, std::size_t* done,
                         UnixIODeadline deadline) {
    const auto* bytes = static_cast<const char*>(buffer);
    std::size_t moved = 0;
    std::int32_t status = 0;
    while (moved < count) {
        const ssize_t n = ::write(fd, bytes + moved, count - moved);
        if (n >= 0) {
            moved += static_cast<std::size_t>(n);
        } else if ((status = retryAfter(errno, fd, POLLOUT, deadline)) != 0) {
            break;
        }
    }
    if (done != nullptr) *done = moved;
    return status;
}

std::int32_t UnixIOWriteDescriptor(int socket, int fd) {
    DescriptorMessage carrier(kDescriptorByte);
    msghdr& message = carrier.message;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_len = CMSG_LEN(sizeof(int));
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
    for (;;) {
        // MSG_NOSIGNAL turns a vanished peer into EPIPE even where SIGPIPE is not ignored.
        const ssize_t n = ::sendmsg(socket, &message, MSG_NOSIGNAL);
        if (n == 1) return 0;
        if (n < 0 && errno == EINTR) continue;
        return n < 0 ? errno : EPIPE;
    }
}

std::int32_t UnixIOReadDescriptor(int socket, int& fd, UnixIODeadline deadline) {
    // Refuses to overwrite a number that may be an open descriptor, which would then be lost.
    if (fd != -1) return EINVAL;
    DescriptorMessage carrier(0);
    msghdr& message = carrier.message;
    ssize_t n = 0;
    for (;;) {
        // The flag marks the descriptor close-on-exec as it arrives, leaving no moment in which
        // another thread's fork and exec could pass it on.
        n = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
        if (n >= 0) break;
        if (std::int32_t status = retryAfter(errno, socket, POLLIN, deadline); status != 0) return status;
    }
    if (n == 0) return EPIPE;

    cmsghdr* header = CMSG_FIRSTHDR(&message);
    int received = -1;
    if (header != nullptr && header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS &&
        header->cmsg_len == CMSG_LEN(sizeof(int))) {
        std::memcpy(&received, CMSG_DATA(header), sizeof received);
    }
    // The kernel echoes the close-on-exec request in the flags; nothing else may be there.
    const bool wellFormed = carrier.byte == kDescriptorByte && (message.msg_flags & ~MSG_CMSG_CLOEXEC) == 0 &&
                            header != nullptr && CMSG_NXTHDR(&message, header) == nullptr && received >= 0;
    if (!wellFormed) {
        // A descriptor that arrived with a malformed message is still ours.
        if (received >= 0) ::close(received);
        return EINVAL;
    }
    fd = received;
    return 0;
}

std::int32_t UnixIOCopyDescriptorToDescriptor(int source, int dest) {
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyBufferBytes]);
    if (!buffer) return ENOMEM;
    for (;;) {
        std::size_t got = 0;
        // Fills the whole buffer unless the source ends: 150000 bytes arrive as 65536, 65536 and
        // 18928, the last with EPIPE. The partial block is therefore written before the end is
        // acted on.
        std::int32_t status = UnixIORead(source, buffer.get(), kCopyBufferBytes, &got);
        const bool atEnd = status == EPIPE;
        if (status != 0 && !atEnd) return status;
        if (got > 0) {
            // An EPIPE from the write is a real failure and is returned; only the read's means the
            // end.
            if (std::int32_t written = UnixIOWrite(dest, buffer.get(), got); written != 0) return written;
        }
        if (atEnd) return 0;
    }
}

std::int32_t UnixIOCopyFile(const std::string& sourcePath, const std::string& destPath) {
    struct stat st {};
    if (::stat(sourcePath.c_str(), &st) != 0) return errno;
    const int source = ::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) return errno;
    // A setuid source of mode 0104755 gives 0755.
    const mode_t mode = st.st_mode & ~(S_IFMT | S_ISUID | S_ISGID | S_ISVTX);
    const int dest = ::open(destPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (dest < 0) {
        // Saved first, since close may change errno.
        const int error = errno;
        ::close(source);
        return error;
    }
    std::int32_t status = UnixIOCopyDescriptorToDescriptor(source, dest);
    // Some file systems report a failed write only at close, so its error counts unless an earlier
    // one is already held.
    if (::close(dest) != 0 && status == 0) status = errno;
    ::close(source);
    if (status == 0) {
        // Set after the last write, which would otherwise renew the modification time. The values
        // come from the stat made before the copy, so reading the source here does not affect
        // them.
        const timespec times[2] = {st.st_atim, st.st_mtim};
        if (::utimensat(AT_FDCWD, destPath.c_str(), times, 0) != 0) status = errno;
    }
    return status;
}

std::int32_t UnixIOIgnoreSIGPIPE() {
    struct sigaction action {};
    if (::sigaction(SIGPIPE, nullptr, &action) != 0) return errno;
    action.sa_handler = SIG_IGN;
    // SA_SIGINFO selects sa_sigaction over sa_handler, so it must go for SIG_IGN to take effect;
    // the mask and the other flags stay as fetched.
    action.sa_flags &= ~SA_SIGINFO;
    return ::sigaction(SIGPIPE, &action, nullptr) == 0 ? 0 : errno;
}

}  // namespace sysconfig
