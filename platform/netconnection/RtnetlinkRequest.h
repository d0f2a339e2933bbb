#pragma once
// One rtnetlink request on a socket of its own, its reply read to the end:
// the reading that the link queries and the default-route changes share.

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <vector>

namespace platform::rtnetlink {

inline constexpr std::size_t kReceiveBuffer = 32768;

// NLMSG_OK without its comparison of signed and unsigned lengths.
inline bool messageFits(const nlmsghdr* message, int remaining) {
    return remaining >= static_cast<int>(sizeof(nlmsghdr)) && message->nlmsg_len >= sizeof(nlmsghdr) &&
           message->nlmsg_len <= static_cast<unsigned>(remaining);
}

// Sends `request` and hands every message of the reply to `handle`; 0, the
// kernel's error for the request (a positive errno), or the errno of the
// socket step that failed. A request with NLM_F_ACK is answered by the
// kernel's acknowledgement, one for a single object by one message.
template <typename Handle>
int request(const void* request, std::size_t length, Handle handle) {
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) return errno;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    int error = ::sendto(fd, request, length, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
                        static_cast<ssize_t>(length)
                    ? 0
                    : (errno != 0 ? errno : EIO);
    std::vector<char> buffer(kReceiveBuffer);
    for (bool done = error != 0; !done;) {
        const ssize_t received = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (received < 0 && errno == EINTR) continue;
        if (received <= 0) {
            error = received < 0 ? errno : EIO;
            break;
        }
        int remaining = static_cast<int>(received);
        for (auto* message = reinterpret_cast<nlmsghdr*>(buffer.data()); messageFits(message, remaining);
             message = NLMSG_NEXT(message, remaining)) {
            if (message->nlmsg_type == NLMSG_DONE) {
                done = true;
                break;
            }
            if (message->nlmsg_type == NLMSG_ERROR) {
                const auto* answer = static_cast<const nlmsgerr*>(NLMSG_DATA(message));
                error = message->nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr)) ? EIO : -answer->error;
                done = true;
                break;
            }
            handle(*message);
            if ((message->nlmsg_flags & NLM_F_MULTI) == 0) done = true;
        }
    }
    ::close(fd);
    return error;
}

}  // namespace platform::rtnetlink
