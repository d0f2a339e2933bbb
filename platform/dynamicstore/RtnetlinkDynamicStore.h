#pragma once
// The system's dynamic store on Linux: a routing (rtnetlink) socket that
// listens to the link, IPv4 address and IPv4 route groups, filled by a dump
// of all three when opened and kept up to date from the kernel's messages.
//
// Threads: the store does not run by itself. Its owner watches descriptor()
// for input on the main thread (a socket notifier) and calls
// processPendingMessages() there; the watches' callbacks run inside that call.
// get(), watch() and unwatch() may be called from any thread.

#include <memory>
#include <string>

#include "platform/dynamicstore/KeyedStore.h"
#include "platform/dynamicstore/NetworkState.h"

namespace platform {

class RtnetlinkDynamicStore final : public KeyedStore {
  public:
    // The store, filled with the present state, or nothing with the reason
    // in `why` (no socket, no answer to the dump).
    static std::unique_ptr<RtnetlinkDynamicStore> open(std::string& why);
    ~RtnetlinkDynamicStore() override;
    RtnetlinkDynamicStore(const RtnetlinkDynamicStore&) = delete;
    RtnetlinkDynamicStore& operator=(const RtnetlinkDynamicStore&) = delete;

    // Readable (poll POLLIN) while messages wait.
    int descriptor() const { return socket_; }
    // Takes every waiting message without blocking and tells the watches
    // what changed. When the kernel had to drop messages (the socket's
    // buffer overflowed) the whole state is read again.
    void processPendingMessages();

  private:
    explicit RtnetlinkDynamicStore(int socket) : socket_(socket) {}

    // Reads the links, addresses and routes anew into `state_`; false with
    // the reason, leaving `state_` as it was, when the kernel does not answer.
    bool dumpAll(std::string& why);
    bool dump(std::uint16_t type, netlink::NetworkState& into, std::string& why);
    bool sendDumpRequest(std::uint16_t type);
    // Receives one datagram from the kernel; its size, 0 when none waits,
    // -1 on an error (errno).
    long receive();

    const int socket_;
    std::uint32_t sequence_ = 0;
    netlink::NetworkState state_;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace platform
