#include "platform/dynamicstore/RtnetlinkDynamicStore.h"

#include <linux/if_addr.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Dumps of a busy host fill datagrams of up to a few pages.
constexpr std::size_t kDatagramBytes = 64 * 1024;
// How long the kernel may take to answer one dump.
constexpr int kDumpTimeoutMs = 5000;
// A dump the kernel interrupted (the table changed meanwhile) is read again, this often at most.
constexpr int kDumpTries = 5;

std::string failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::unique_ptr<RtnetlinkDynamicStore> RtnetlinkDynamicStore::open(std::string& why) {
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0) {
        why = failure("routing socket");
        return nullptr;
    }
    // Room for a burst of changes; what still overflows is made up by a new dump.
    const int bufferBytes = 1 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
        why = failure("routing socket bind");
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<RtnetlinkDynamicStore> store(new RtnetlinkDynamicStore(fd));
    store->buffer_.resize(kDatagramBytes);
    if (!store->dumpAll(why)) return nullptr;
    store->replace(store->state_.contents());
    return store;
}

RtnetlinkDynamicStore::~RtnetlinkDynamicStore() { ::close(socket_); }

bool RtnetlinkDynamicStore::dumpAll(std::string& why) {
    // Into a fresh state, which replaces the known one only when complete.
    netlink::NetworkState fresh;
    if (!dump(RTM_GETLINK, fresh, why) || !dump(RTM_GETADDR, fresh, why) || !dump(RTM_GETROUTE, fresh, why))
        return false;
    state_ = std::move(fresh);
    return true;
}

bool RtnetlinkDynamicStore::sendDumpRequest(std::uint16_t type) {
    // The request's body is the kind's own header with only the family set.
    std::size_t bodySize = sizeof(rtmsg);
    std::uint8_t family = AF_INET;
    if (type == RTM_GETLINK) {
        bodySize = sizeof(ifinfomsg);
        family = AF_UNSPEC;
    } else if (type == RTM_GETADDR) {
        bodySize = sizeof(ifaddrmsg);
    }
    std::vector<std::uint8_t> request(NLMSG_LENGTH(bodySize), 0);
    nlmsghdr header{};
    header.nlmsg_len = static_cast<std::uint32_t>(request.size());
    header.nlmsg_type = type;
    header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    header.nlmsg_seq = ++sequence_;
    std::memcpy(request.data(), &header, sizeof header);
    request[NLMSG_HDRLEN] = family;  // the first byte of each kind's header
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    return ::sendto(socket_, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&kernel),
                    sizeof kernel) >= 0;
}

bool RtnetlinkDynamicStore::dump(std::uint16_t type, netlink::NetworkState& into, std::string& why) {
    for (int attempt = 0; attempt < kDumpTries; ++attempt) {
        if (!sendDumpRequest(type)) {
            why = failure("routing dump request");
            return false;
        }
        bool done = false;
        bool interrupted = false;
        while (!done) {
            const long size = receive();
            if (size < 0 && errno == ENOBUFS) continue;  // announcements were lost; the dump itself goes on
            if (size < 0) {
                why = failure("routing dump");
                return false;
            }
            if (size == 0) {
                pollfd wait{socket_, POLLIN, 0};
                if (::poll(&wait, 1, kDumpTimeoutMs) <= 0) {
                    why = "routing dump: no answer from the kernel";
                    return false;
                }
                continue;
            }
            for (const netlink::Message& message :
                 netlink::parseMessages(std::span(buffer_.data(), static_cast<std::size_t>(size))).messages) {
                if (message.sequence != sequence_) {
                    into.apply(message);  // an announcement between the dump's parts
                    continue;
                }
                if ((message.flags & NLM_F_DUMP_INTR) != 0) interrupted = true;
                if (const auto* error = std::get_if<netlink::ErrorMessage>(&message.body)) {
                    errno = -error->code;
                    why = failure("routing dump refused");
                    return false;
                }
                if (std::holds_alternative<netlink::DoneMessage>(message.body))
                    done = true;
                else
                    into.apply(message);
            }
        }
        if (!interrupted) return true;
    }
    why = "routing dump: interrupted by changes every time";
    return false;
}

long RtnetlinkDynamicStore::receive() {
    for (;;) {
        sockaddr_nl sender{};
        iovec part{buffer_.data(), buffer_.size()};
        msghdr header{};
        header.msg_name = &sender;
        header.msg_namelen = sizeof sender;
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        const ssize_t size = ::recvmsg(socket_, &header, MSG_DONTWAIT);
        if (size < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
            return -1;
        }
        // Only the kernel speaks for the network's state; a datagram cut
        // short by the buffer is parsed as far as it goes.
        if (sender.nl_pid != 0) continue;
        return static_cast<long>(std::min<std::size_t>(static_cast<std::size_t>(size), buffer_.size()));
    }
}

void RtnetlinkDynamicStore::processPendingMessages() {
    bool lost = false;
    for (;;) {
        const long size = receive();
        if (size == 0) break;
        if (size < 0) {
            if (errno == ENOBUFS)
                lost = true;
            else
                break;
            continue;
        }
        for (const netlink::Message& message :
             netlink::parseMessages(std::span(buffer_.data(), static_cast<std::size_t>(size))).messages)
            state_.apply(message);
    }
    if (lost) {
        std::string why;
        // Nothing better to do on failure than keep what is known: the next
        // overflow or change tries again.
        (void)dumpAll(why);
    }
    replace(state_.contents());
}

}  // namespace platform
